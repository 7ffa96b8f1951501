#pragma once
// Internal: the rays of a car's wheels. They see only solid bodies other than the car itself (a trigger
// is not road) and reach a little below the fully extended wheel, so a wheel does not lose the road for
// a step on a small dip; the extra length shows as a hanging wheel that carries no load.

#include <array>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace curb::physics {

inline constexpr float kWheelRayExtra = 0.05f;  ///< m the wheel rays reach past the rest position

class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* chassis, float extraLength)
      : world_(world), chassis_(chassis), extra_(extraLength) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  /// The body the last ray cast from `from` hit (Bullet casts each wheel's ray from its hard point and
  /// keeps no record of the body); null when it hit nothing or no ray started there.
  const btCollisionObject* HitFrom(const btVector3& from) const;

 private:
  struct Hit {
    btVector3 from;
    const btCollisionObject* object = nullptr;
  };
  std::array<Hit, 4> hits_{};  // the last four rays: one step of a car
  int next_ = 0;
  btDiscreteDynamicsWorld& world_;
  const btCollisionObject* chassis_;
  float extra_;
};

}  // namespace curb::physics
