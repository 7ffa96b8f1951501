#pragma once
// A high rear view for parking: its object (a camera) stands well above and a little behind the
// player's car and looks steeply down at it, so the bay's lines and the walls round the car show. It
// eases after the car as the chase camera does and borrows the lens (field of view, clip planes, layer
// distances) of the camera it stands in for, so both views draw the same things. Whoever shows its
// object switches it on; a draw-only Camera beside it keeps the view out of what the game does.

#include "platform/render/ChaseRig.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class GameObject;

class ParkingCamera : public Component {
 public:
  float distance = 5.5f;    ///< metres behind the car
  float height = 10.0f;     ///< metres above the car's origin
  float lookAhead = 1.0f;   ///< metres in front of the car's origin, on its level
  float sharpness = 4.0f;   ///< 1/s; higher follows tighter
  GameObject* lens = nullptr;  ///< the camera whose lens this one takes (the chase camera)

  ChaseRig rig() const { return {distance, height, 0.0f, lookAhead}; }
  void OnUpdate() override;
  void OnShownChanged(bool shown) override;

  static void Register(ComponentRegistry& registry);

 private:
  bool placed_ = false;
  glm::vec3 eased_{0.0f};
};

}  // namespace curb
