#pragma once
// A pad on a stunt course that throws the car forward: a car that drives onto it gains speed along the
// pad's own forward, up to a ceiling, so a course can ask for more speed than its run-up gives.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class BoostPad : public Component {
 public:
  float speedGainKmh = 30.0f;   ///< added along the pad's forward at each entry
  float maxSpeedKmh = 130.0f;   ///< the pad never pushes a car past this along its forward

  void OnTriggerBegin(GameObject& other) override;

  /// The speed along the pad a car leaves it with, from the speed it arrives with (km/h; may be
  /// negative for a car reversing over it, which the pad brings forward too).
  float SpeedAfter(float alongKmh) const;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
