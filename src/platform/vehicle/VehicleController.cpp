/*
 * Ties a scene object to a vehicle in the physics world. Def() turns the component's settings into
 * a physics definition, Create() builds the vehicle from it and has PhysicsSystem adopt the
 * chassis for the object, and Remove() takes both back. In a fixed step OnFixedStep() sends the
 * inputs in, and AfterPhysicsStep() copies the resulting state out for the sound, the hit feedback
 * and the key steering. id_ is null while there is no vehicle, so the methods test it before using
 * it.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

namespace curb {

VehicleController* VehicleController::current = nullptr;
VehicleController* VehicleController::activePlayer = nullptr;
int VehicleController::controlScheme = 0;

// The statics are cleared only if they still point here, so the end of an old car does not drop a
// newer one that has started since.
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
  def.engineBraking = engineBraking;
  def.reverseDriveShare = reverseDriveShare;
  def.reverseTopSpeedKmh = reverseTopSpeedKmh;
  def.drive = driveWheels == 0 ? physics::DriveWheels::Front
              : driveWheels == 2 ? physics::DriveWheels::All : physics::DriveWheels::Rear;
  // The wheels stand half the track and half the wheel base from the centre, the pair at -z first.
  // With a half height of 0.5 they sit at y = -0.275. ClearSpotAbove() relies on the same 0.55, so
  // change both together.
  const float x = track * 0.5f, z = wheelBase * 0.5f, y = -chassisHalfExtents.y * 0.55f;
  def.wheelPositions = {{{-x, y, -z}, {x, y, -z}, {-x, y, z}, {x, y, z}}};
  return def;
}

// fullLockKmh and fastKmh are not set per car and keep the struct's defaults of 10 and 100 km/h.
DigitalSteerTuning VehicleController::DigitalSteer() const {
  DigitalSteerTuning t;
  t.rampAtRest = keySteerRamp;
  t.rampFast = keySteerRampFast;
  t.returnAtRest = keySteerReturn;
  t.returnFast = keySteerReturnFast;
  t.lockFast = keySteerLockFast;
  return t;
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
  // The system lets go of the object before the vehicle it refers to is destroyed. Nulling id_
  // afterwards makes a second Remove() harmless and lets Create() build anew.
  sys->ForgetVehicle(gameObject());
  sys->world().DestroyVehicle(id_);
  id_ = {};
}

// The vehicle is made the first time the car is shown. Hiding only hides its body, so a later
// showing brings the same vehicle back.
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
  // The default view of a scene without a camera follows the player's car.
  if (auto* render = engine().FindSystem<RenderSystem>()) render->SetFollowed(&ChasedCar);
}

void VehicleController::OnFixedStep() {
  // Runs ahead of the input copy below, so a change it makes to the car's inputs or to
  // engineRunning counts in this same step.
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
  // Several steps may pass before the hit is collected, so the hardest is kept: 12 and then 3 km/h
  // leaves 12.
  impact_ = std::max(impact_, st.impactKmh);
  for (size_t i = 0; i < wheels.size() && i < st.wheels.size(); ++i) {
    if (!wheels[i]) continue;
    wheels[i]->SetPosition(st.wheels[i].position);
    wheels[i]->SetRotation(st.wheels[i].rotation);
  }
}

// The object is moved even when there is no vehicle yet, and Create() later starts from that pose.
// With a vehicle the chassis gets the same pose, and unless keepVelocity is set it is also
// stopped, or the car would carry its old motion into the new place.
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

// Casts a 3 by 3 grid of rays down over the car's turned footprint, from 8 m above `at` to 20 m
// below it, and stands the car on the highest hit so that no sampled corner starts inside a kerb
// or slope. Only the height changes; without physics or a hit, `at` comes back as it was.
glm::vec3 VehicleController::ClearSpotAbove(glm::vec3 at, glm::quat rotation) const {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys) return at;
  const physics::PhysicsWorld& world = sys->world();
  const physics::BodyId own = id_.IsNull() ? physics::BodyId{} : world.GetVehicleChassis(id_);
  constexpr float kAbove = 8.0f, kBelow = 20.0f, kClearance = 0.3f;
  bool found = false;
  float highest = 0.0f;
  for (int i = -1; i <= 1; ++i) {
    for (int k = -1; k <= 1; ++k) {
      const glm::vec3 p = at + rotation * glm::vec3(i * chassisHalfExtents.x, 0, k * chassisHalfExtents.z);
      glm::vec3 from{p.x, at.y + kAbove, p.z};
      const glm::vec3 to{p.x, at.y - kBelow, p.z};
      // The car itself is in the way of a ray from above: look on below it.
      for (int tries = 0; tries < 4; ++tries) {
        auto hit = world.Raycast(from, to);
        if (!hit) break;
        if (hit->body == own) {
          // Restarts 1 cm under the hit, so the next cast does not meet the same surface again.
          from = hit->point - glm::vec3(0, 0.01f, 0);
          continue;
        }
        // The first hit replaces the starting 0 instead of being compared with it, so ground below
        // y = 0 is found too.
        highest = found ? std::max(highest, hit->point.y) : hit->point.y;
        found = true;
        break;
      }
    }
  }
  if (!found) return at;
  // The wheels hang below the chassis: their lowest point at rest, in the car's frame.
  const float wheelsDrop = chassisHalfExtents.y * 0.55f + 0.3f + wheelRadius;
  const float depth = std::max(chassisHalfExtents.y, wheelsDrop);
  // A half height of 0.5 and a wheel radius of 0.35 give a depth of 0.925, so over ground at 2 the
  // car is placed at 3.225.
  return {at.x, highest + depth + kClearance, at.z};
}

void VehicleController::OnDestroy() { Remove(); }

}  // namespace curb
