#pragma once
// Keeps its object (a camera) behind and above the player's car, looking a little ahead of it, and
// eases after the car so bumps and turns do not shake the view. A jump of the car (a respawn)
// snaps the camera to its new place. The view widens a little with speed, and a hit gives it a short
// shake; with reduced motion the player asked for, neither happens.

#include "platform/render/ChaseRig.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class GameObject;

/// The car the chase camera follows: the active player vehicle, else the current one; null if none
/// is shown.
GameObject* ChasedCar();

class ChaseCamera : public Component {
 public:
  float distance = ChaseRig{}.distance;      ///< metres behind the car
  float height = ChaseRig{}.height;          ///< metres above the car's origin
  float lookHeight = ChaseRig{}.lookHeight;  ///< metres above the car
  float lookAhead = ChaseRig{}.lookAhead;    ///< metres in front of the car
  float sharpness = 5.0f;      ///< 1/s; higher follows tighter
  float snapDistance = 40.0f;  ///< metres; farther than this from its goal the camera jumps
  float speedZoom = 8.0f;      ///< degrees the field of view widens at zoomSpeed and above
  float zoomSpeed = 120.0f;    ///< km/h
  float shakeSeconds = 0.35f;  ///< how long a shake dies away

  ChaseRig rig() const { return {distance, height, lookHeight, lookAhead}; }
  void OnUpdate() override;

  /// Shakes every chase camera, `metres` at its strongest (about 0.15 for a hit), dying away.
  static void Shake(float metres);
  /// Where the shake puts the camera this frame, relative to where it follows the car, metres.
  glm::vec3 shakeOffset() const { return shake_; }

  static void Register(ComponentRegistry& registry);

 private:
  void Zoom(float speedKmh, float t);
  glm::vec3 ShakeAt(double now) const;
  bool placed_ = false;
  glm::vec3 eased_{0.0f};  // the followed place, before the shake
  glm::vec3 shake_{0.0f};
  float baseFov_ = -1.0f;  // the camera's own field of view, taken at the first frame
};

}  // namespace curb
