#pragma once
// The parking levels' proximity beeps: while the player's car creeps (at parking speeds), rays from
// its front and rear bumpers find the nearest wall, kerb, cone or car ahead or behind, and a beep
// sounds at an interval that shortens as that gap closes, until the beeps all but run together. It
// sits in the parking mode's root, so the other modes never beep. The rays are queries only, run in
// the frame's update (never in a physics step), so the sensor changes nothing the car does.
// Sound settings turned down below quietestLevel (master times effects) or off silence it.

#include <limits>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class VehicleController;

class ParkingSensor : public Component {
 public:
  float range = 2.0f;          ///< metres from a bumper at which the beeping starts
  float closest = 0.3f;        ///< metres at and below which the beeps come fastest
  float slowestBeep = 0.8f;    ///< seconds from beep to beep at the edge of range
  float fastestBeep = 0.12f;   ///< seconds from beep to beep at `closest` and nearer
  float maxKmh = 15.0f;        ///< faster than this the sensor is quiet
  float quietestLevel = 0.3f;  ///< the effects heard at less than this share of full: no beeps

  /// Seconds from one beep to the next with the nearest obstacle `metres` away; 0 (no beeps) at
  /// `range` and beyond.
  float BeepInterval(float metres) const;
  /// Metres from the car's bumpers to the nearest obstacle ahead or behind; infinity when none lies
  /// within `range`.
  float NearestObstacle(const VehicleController& car) const;
  /// The nearest obstacle found this frame (infinity when the sensor is quiet).
  float nearest() const { return nearest_; }

  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);

 private:
  float sinceBeep_ = std::numeric_limits<float>::infinity();
  float nearest_ = std::numeric_limits<float>::infinity();
};

}  // namespace curb
