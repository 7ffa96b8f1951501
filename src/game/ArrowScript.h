#pragma once
// The arrow that shows the player the way: every frame it turns its forward axis to the goal, with
// world up as up. Without a goal, or once the goal is destroyed, it keeps its orientation.
//
// A level's arrow can carry its goals in order (each checkpoint, then the finish): it points at the
// first one the car has not yet come within `reachRadius` of, skipping destroyed ones. Riding with the
// car, it hovers above the bonnet of the car the controls drive.

#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class ArrowScript : public Component {
 public:
  static ArrowScript* instance;  ///< the arrow created last

  GameObject* targetPosition = nullptr;  ///< what the arrow points at; optional
  std::vector<GameObject*> goals;        ///< goals in the order the car reaches them; optional
  float reachRadius = 9.0f;              ///< m; a goal this close to the car counts as reached
  bool rideWithCar = false;              ///< hover above the current car instead of standing still
  float rideHeight = 1.6f;               ///< m above the car's centre
  float rideAhead = 0.6f;                ///< m ahead of the car's centre

  ~ArrowScript() override;
  void OnCreate() override;
  void OnUpdate() override;
  /// Points at new goals from the first on (a city event's checkpoints, then the old goals again).
  void SetGoals(std::vector<GameObject*> newGoals);

  static void Register(ComponentRegistry& registry);

 private:
  void PickGoal();
  size_t next_ = 0;
};

}  // namespace curb
