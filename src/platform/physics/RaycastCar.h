#pragma once
// Internal: one car. Bullet's ray-cast vehicle carries the wheels; this class adds what a game car
// needs on top: engine and gearbox, brakes that win over the throttle, eased steering, rolling and air
// resistance, and the parked hold. A car with no drive below its hold speed and all wheels down gets
// full brakes plus a force that cancels gravity along the ground, so it stands still on slopes
// instead of creeping (Bullet applies gravity before the wheels answer, each step).

#include <array>
#include <memory>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/Powertrain.h"
#include "platform/physics/VehicleDef.h"
#include "platform/physics/WheelRaycaster.h"

namespace curb::physics {

class RaycastCar {
 public:
  /// `def` must be checked; `chassis` is the live record of the chassis body, already in the world.
  RaycastCar(const VehicleDef& def, btDiscreteDynamicsWorld& world, BodyRecord& chassis, BodyId chassisId);
  ~RaycastCar();
  RaycastCar(const RaycastCar&) = delete;
  RaycastCar& operator=(const RaycastCar&) = delete;

  /// Adds or removes the wheels from the world, with the chassis' enabled flag.
  void SetInWorld(bool inWorld);
  void SetInput(const VehicleInput& input) { input_ = input; }
  const VehicleInput& Input() const { return input_; }
  /// Sets wheel forces, brakes and steering for the coming step.
  void PreStep(float dt);
  /// Measures speed, wheels, gear and revs after the step.
  void PostStep(float dt);
  /// Forgets the wheel poses of the step before (after a teleport).
  void ResetInterpolation() { previousWheels_ = state_.wheels; }
  const VehicleState& State() const { return state_; }
  Pose WheelRenderPose(int wheel, float alpha) const;
  btRaycastVehicle& bullet() const { return *vehicle_; }

 private:
  bool DriveWanted() const;
  void ApplyResistance(float mass, float dt);
  void ApplyHold();
  void PushGround(float dt);
  void UpdateWheelPoses(float dt);

  VehicleDef def_;
  Powertrain powertrain_;
  btDiscreteDynamicsWorld& world_;
  BodyRecord& chassis_;
  WheelRaycaster raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  bool inWorld_ = false;
  float airDrag_ = 0.0f;  // N per (m/s)²
  float steerAngle_ = 0.0f;
  std::array<float, 4> spin_{};
  std::array<Pose, 4> previousWheels_{};
  VehicleInput input_;
  VehicleState state_;
};

}  // namespace curb::physics
