#pragma once
// Internal: the rays of a car's wheels. They see only solid bodies other than the car itself (a trigger
// is not road) and reach a little below the fully extended wheel, so a wheel does not lose the road for
// a step on a small dip; the extra length shows as a hanging wheel that carries no load.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace curb::physics {

inline constexpr float kWheelRayExtra = 0.05f;  ///< m the wheel rays reach past the rest position

class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* chassis, float extraLength)
      : world_(world), chassis_(chassis), extra_(extraLength) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
  /// Before a step: the next four rays are the wheels' in order.
  void BeginStep() { calls_ = 0; }
  /// The body the ray of `wheel` hit in this step (null: none); valid until bodies change.
  const btCollisionObject* Hit(int wheel) const { return hits_[wheel]; }

 private:
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject* chassis_;
  float extra_;
  // Bullet hands its wheels a fixed body as the ground, not the body hit; the surfaces need that one.
  const btCollisionObject* hits_[4] = {};
  int calls_ = 0;
};

}  // namespace curb::physics
