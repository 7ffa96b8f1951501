#include "platform/vehicle/ParkingCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/ChaseCamera.h"

namespace curb {

void ParkingCamera::OnShownChanged(bool shown) {
  if (shown) placed_ = false;  // each time it comes on it starts over the car, not where it was left
}

void ParkingCamera::OnUpdate() {
  Camera* own = gameObject().GetComponent<Camera>();
  const Camera* borrowed = lens ? lens->GetComponent<Camera>() : nullptr;
  if (own && borrowed) {
    own->fieldOfView = borrowed->fieldOfView;
    own->nearClip = borrowed->nearClip;
    own->farClip = borrowed->farClip;
    own->layerCullDistances = borrowed->layerCullDistances;
  }
  GameObject* car = ChasedCar();
  if (!car) return;
  const ChasePose goal = ChaseTarget(rig(), car->position(), car->forward());
  GameObject& self = gameObject();
  // Farther than this from its goal (the car was reset) it jumps there, as the chase camera does.
  constexpr float kSnapDistance = 40.0f;
  if (!placed_ || glm::distance(eased_, goal.position) > kSnapDistance) {
    eased_ = goal.position;
    self.SetPosition(goal.position);
    self.SetRotation(goal.rotation);
    placed_ = true;
    return;
  }
  const float t = 1.0f - std::exp(-sharpness * engine().time().unscaledDeltaTime);
  eased_ = glm::mix(eased_, goal.position, t);
  self.SetPosition(eased_);
  self.SetRotation(glm::slerp(self.rotation(), goal.rotation, std::min(1.0f, t * 1.5f)));
}

void ParkingCamera::Register(ComponentRegistry& registry) {
  registry.Register<ParkingCamera>("ParkingCamera")
      .Field("distance", &ParkingCamera::distance)
      .Field("height", &ParkingCamera::height)
      .Field("lookAhead", &ParkingCamera::lookAhead)
      .Field("sharpness", &ParkingCamera::sharpness)
      .Field("lens", &ParkingCamera::lens);
}

}  // namespace curb
