#pragma once
// Keeps its object (a camera) behind and above the player's car, looking a little ahead of it, and
// eases after the car so bumps and turns do not shake the view. A jump of the car (a respawn)
// snaps the camera to its new place.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class GameObject;

struct ChasePose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ChaseRig {
  float distance = 7.0f;    ///< metres behind the car
  float height = 2.8f;      ///< metres above the car's origin
  float lookHeight = 1.0f;  ///< the point looked at, metres above the car
  float lookAhead = 3.0f;   ///< metres in front of the car
};

/// Where a chase camera wants to be for a car at `carPosition` heading `carForward` (any length).
ChasePose ChaseTarget(const ChaseRig& rig, glm::vec3 carPosition, glm::vec3 carForward);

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

  ChaseRig rig() const { return {distance, height, lookHeight, lookAhead}; }
  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);

 private:
  bool placed_ = false;
};

}  // namespace curb
