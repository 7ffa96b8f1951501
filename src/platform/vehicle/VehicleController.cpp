#include "platform/vehicle/VehicleController.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

namespace curb {

VehicleController* VehicleController::current = nullptr;
VehicleController* VehicleController::activePlayer = nullptr;
int VehicleController::controlScheme = 0;
std::function<void(VehicleController&)> VehicleController::fuelStep;

VehicleController::~VehicleController() {
  if (current == this) current = nullptr;
  if (activePlayer == this) activePlayer = nullptr;
}

RigidBody* VehicleController::body() const { return gameObject().GetComponent<RigidBody>(); }

physics::VehicleDef VehicleController::Def(const physics::Pose& pose) const {
  physics::VehicleDef def;
  def.pose = pose;
  def.mass = mass;
  def.enginePower = enginePower;
  def.maxDriveForce = maxDriveForce;
  def.topSpeedKmh = topSpeedKmh;
  def.brakeForce = brakeForce;
  def.frictionSlip = grip;
  def.maxSteerAngle = maxSteerAngle;
  def.chassisHalfExtents = chassisHalfExtents;
  def.wheelRadius = wheelRadius;
  def.rollInfluence = rollInfluence;
  def.centerOfMassHeight = centerOfMassHeight;
  def.steerSpeed = steerSpeed;
  def.suspensionStiffness = suspensionStiffness;
  def.suspensionDamping = suspensionDamping;
  def.drive = driveWheels == 0 ? physics::DriveWheels::Front
              : driveWheels == 2 ? physics::DriveWheels::All : physics::DriveWheels::Rear;
  const float x = track * 0.5f, z = wheelBase * 0.5f, y = -chassisHalfExtents.y * 0.55f;
  def.wheelPositions = {{{-x, y, -z}, {x, y, -z}, {-x, y, z}, {x, y, z}}};
  return def;
}

void VehicleController::Create() {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || !id_.IsNull()) return;
  const physics::VehicleDef def = Def({gameObject().position(), gameObject().rotation()});
  id_ = sys->world().CreateVehicle(def);
  sys->AdoptVehicleChassis(gameObject(), sys->world().GetVehicleChassis(id_), this);
  if (RigidBody* rb = body()) sys->world().SetLinearDrag(rb->id(), rb->linearDrag);
}

void VehicleController::Remove() {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || id_.IsNull()) return;
  sys->ForgetVehicle(gameObject());
  sys->world().DestroyVehicle(id_);
  id_ = {};
}

void VehicleController::OnShownChanged(bool shown) {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys) return;
  if (shown) {
    if (id_.IsNull()) {
      Create();
    } else {
      sys->ShowBody(gameObject());
    }
  } else if (!id_.IsNull()) {
    sys->HideBody(gameObject());
  }
}

void VehicleController::OnStart() {
  // The game's change to the start-up: the car that starts is the one the controls drive.
  current = this;
  activePlayer = this;
}

void VehicleController::OnFixedStep() {
  if (fuelConsumption && fuelStep) fuelStep(*this);
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || id_.IsNull()) return;
  physics::VehicleInput in;
  in.throttle = throttleInput;
  in.brake = brakeInput;
  in.steer = steerInput;
  in.handbrake = handbrake;
  in.fuelInput = fuelInput;
  in.engineRunning = engineRunning;
  sys->world().SetVehicleInput(id_, in);
}

void VehicleController::AfterPhysicsStep() {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || id_.IsNull()) return;
  physics::VehicleState st = sys->world().GetVehicleState(id_);
  rpm_ = st.engineRpm;
  speed_ = st.speedKmh;
  forwardSpeed_ = st.forwardSpeedKmh;
  gear_ = st.gear;
  wheelsOnGround_ = st.wheelsOnGround;
  for (size_t i = 0; i < wheels.size() && i < st.wheels.size(); ++i) {
    if (!wheels[i]) continue;
    wheels[i]->SetPosition(st.wheels[i].position);
    wheels[i]->SetRotation(st.wheels[i].rotation);
  }
}

void VehicleController::Teleport(glm::vec3 position, glm::quat rotation, bool keepVelocity) {
  gameObject().SetPosition(position);
  gameObject().SetRotation(rotation);
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || id_.IsNull()) return;
  physics::BodyId chassis = sys->world().GetVehicleChassis(id_);
  sys->world().SetPose(chassis, {position, rotation});
  if (!keepVelocity) {
    sys->world().SetLinearVelocity(chassis, glm::vec3(0.0f));
    sys->world().SetAngularVelocity(chassis, glm::vec3(0.0f));
  }
}

void VehicleController::OnDestroy() { Remove(); }

}  // namespace curb
