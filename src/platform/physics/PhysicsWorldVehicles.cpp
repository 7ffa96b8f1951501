// Vehicle calls of PhysicsWorld. The car itself is RaycastCar.

#include <string>

#include "platform/core/Log.h"
#include "platform/physics/VehicleDefCheck.h"
#include "platform/physics/WorldImpl.h"

namespace curb::physics {

// The chassis is an ordinary body made through CreateBody; the car is then built on it, and the
// two records point at each other through chassis and vehicle.
VehicleId PhysicsWorld::CreateVehicle(const VehicleDef& def) {
  const VehicleDef checked = CheckVehicleDef(def);
  BodyDef body;
  // Taken from def unchanged, because CreateBody replaces an unusable position or rotation itself.
  body.pose = def.pose;
  body.mass = checked.mass;
  body.shapes = {BoxShape(checked.chassisHalfExtents)};
  body.centerOfMass = glm::vec3(0.0f, checked.centerOfMassHeight, 0.0f);
  body.canSleep = checked.canSleep;
  body.userData = checked.userData;
  body.friction = 0.5f;
  const BodyId chassis = CreateBody(body);
  // Cannot be null, as the body was created one line above.
  BodyRecord& chassisRecord = *impl_->bodies.Get(chassis.index, chassis.generation);

  auto record = std::make_unique<VehicleRecord>();
  record->chassis = chassis;
  record->car = std::make_unique<RaycastCar>(checked, *impl_->world, chassisRecord, chassis);
  const auto handle = impl_->vehicles.Add(std::move(record));
  // The index is known only after Add. From here on DestroyBody refuses this body and Teleport
  // resets the car too.
  chassisRecord.vehicle = static_cast<int>(handle.index);
  return {handle.index, handle.generation};
}

void PhysicsWorld::DestroyVehicle(VehicleId id) {
  VehicleRecord* rec = impl_->Find(id, "DestroyVehicle");
  if (!rec) return;
  // Copied because the vehicle record is gone before the chassis is destroyed.
  const BodyId chassis = rec->chassis;
  // The car goes first, while the world and the chassis it was built on still exist.
  rec->car.reset();
  // Without this, DestroyBody below would take the body for a live chassis and ignore the call.
  impl_->bodies.Get(chassis.index, chassis.generation)->vehicle = -1;
  impl_->vehicles.Remove(id.index);
  DestroyBody(chassis);
}

bool PhysicsWorld::IsValid(VehicleId id) const { return impl_->vehicles.Get(id.index, id.generation) != nullptr; }

void PhysicsWorld::SetVehicleInput(VehicleId id, const VehicleInput& input) {
  if (VehicleRecord* rec = impl_->Find(id, "SetVehicleInput")) rec->car->SetInput(CheckVehicleInput(input));
}

VehicleInput PhysicsWorld::GetVehicleInput(VehicleId id) const {
  const VehicleRecord* rec = impl_->Find(id, "GetVehicleInput");
  return rec ? rec->car->Input() : VehicleInput{};
}

VehicleState PhysicsWorld::GetVehicleState(VehicleId id) const {
  const VehicleRecord* rec = impl_->Find(id, "GetVehicleState");
  return rec ? rec->car->State() : VehicleState{};
}

BodyId PhysicsWorld::GetVehicleChassis(VehicleId id) const {
  const VehicleRecord* rec = impl_->Find(id, "GetVehicleChassis");
  return rec ? rec->chassis : BodyId{};
}

Pose PhysicsWorld::GetWheelRenderPose(VehicleId id, int wheel, float alpha) const {
  const VehicleRecord* rec = impl_->Find(id, "GetWheelRenderPose");
  if (!rec) return {};
  if (wheel < 0 || wheel > 3) {
    Log::Warning("physics: GetWheelRenderPose for wheel " + std::to_string(wheel) + "; wheels are 0..3");
    // A wrong wheel number still gives a pose near the car instead of one at the world origin.
    return GetPose(rec->chassis);
  }
  return rec->car->WheelRenderPose(wheel, alpha);
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() const { return *impl_->world; }

btRaycastVehicle* PhysicsWorld::BulletVehicle(VehicleId id) const {
  // Skips Find, so a stale id returns null without a warning.
  VehicleRecord* rec = impl_->vehicles.Get(id.index, id.generation);
  return rec ? &rec->car->bullet() : nullptr;
}

}  // namespace curb::physics
