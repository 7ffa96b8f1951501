/*
 * Drives one Bullet ray-cast vehicle through a PreStep and PostStep pair around each world step.
 * PreStep turns the stored input into steering, engine force and brakes, then adds resistance and
 * the hold force to the chassis. PostStep measures the motion that resulted, pushes back on
 * movable ground, updates the powertrain and refreshes the wheel poses. PreStep therefore works
 * with the speed and ground contact of the step before, and both do nothing while the car is out
 * of the world.
 */
#include "platform/physics/RaycastCar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace curb::physics {
namespace {

constexpr float kStandardGravity = 9.81f;
constexpr float kTwoPi = 6.2831853f;

// Wheels 0 and 1 are the front pair, 2 and 3 the rear; def_.wheelPositions must keep that order,
// as steering, drive and handbrake rely on it.
bool IsRear(int wheel) { return wheel >= 2; }

bool IsDriven(DriveWheels drive, int wheel) {
  switch (drive) {
    case DriveWheels::Front: return !IsRear(wheel);
    case DriveWheels::Rear: return IsRear(wheel);
    case DriveWheels::All: return true;
  }
  return true;
}

int DrivenCount(DriveWheels drive) { return drive == DriveWheels::All ? 4 : 2; }

// A body with zero inverse mass is immovable to Bullet, so the defined mass stands in and the
// division by zero is avoided.
float ChassisMass(const btRigidBody& body, float fallback) {
  return body.getInvMass() > 0.0f ? 1.0f / body.getInvMass() : fallback;
}

Pose Blend(const Pose& a, const Pose& b, float alpha) {
  return {glm::mix(a.position, b.position, alpha), glm::slerp(a.rotation, b.rotation, alpha)};
}

}  // namespace

// The powertrain is given the member def_, not the parameter, because it keeps a reference. def_
// must stay declared before powertrain_, and the class cannot be copied without breaking that
// link.
RaycastCar::RaycastCar(const VehicleDef& def, btDiscreteDynamicsWorld& world, BodyRecord& chassis, BodyId chassisId)
    : def_(def), powertrain_(def_), world_(world), chassis_(chassis),
      raycaster_(world, chassis.body.get(), kWheelRayExtra) {
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = def_.suspensionStiffness;
  tuning.m_suspensionCompression = def_.suspensionDamping;
  tuning.m_suspensionDamping = def_.suspensionDamping;
  tuning.m_maxSuspensionTravelCm = def_.suspensionTravel * 100.0f;
  tuning.m_frictionSlip = def_.frictionSlip;
  // The definition gives this cap as a multiple of the car's weight: 2 for a 1000 kg car means
  // 19620 N per wheel.
  tuning.m_maxSuspensionForce = def_.maxSuspensionForce * def_.mass * kStandardGravity;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis.body.get(), &raycaster_);
  vehicle_->setCoordinateSystem(0, 1, 2);
  // With the axle along +x, Bullet's wheel forward (up × axle) is -z, the car's forward.
  for (int i = 0; i < 4; ++i) {
    // The chassis transform in Bullet sits at the centre of mass, so the wheel positions are
    // shifted to be relative to it.
    btWheelInfo& wheel = vehicle_->addWheel(ToBt(def_.wheelPositions[i]) - chassis.centerOfMass, btVector3(0, -1, 0),
                                            btVector3(1, 0, 0), def_.suspensionRestLength, def_.wheelRadius, tuning,
                                            !IsRear(i));
    wheel.m_rollInfluence = def_.rollInfluence;
    // Bullet leaves these unset until the first step, and the drive cap reads the load.
    wheel.m_wheelsSuspensionForce = 0.0f;
    wheel.m_skidInfo = 1.0f;
    wheel.m_clippedInvContactDotSuspension = 1.0f;
    wheel.m_suspensionRelativeVelocity = 0.0f;
  }
  vehicle_->resetSuspension();

  const float top = def_.topSpeedKmh / 3.6f;
  const float rolling = def_.rollingResistance * def_.mass * kStandardGravity;
  // Air drag gets what rolling resistance leaves of the drag budget at top speed. With 4000 N
  // available, a share of 0.5, 200 N rolling and 50 m/s, the coefficient is 1800 / 2500 = 0.72.
  const float airAtTop = def_.airDragShare * powertrain_.AvailableForce(top) - rolling;
  if (airAtTop < 0.0f)
    Log::Warning("physics: vehicle rolling resistance " + std::to_string(rolling) +
                 " N exceeds its drag budget at top speed; it will not reach " +
                 std::to_string(def_.topSpeedKmh) + " km/h");
  airDrag_ = std::max(airAtTop, 0.0f) / (top * top);

  state_.chassis = chassisId;
  // Fills the current poses before they are copied, so the first blend has two valid ends.
  UpdateWheelPoses(0.0f);
  previousWheels_ = state_.wheels;
  SetInWorld(chassis.enabled);
}

// The world holds a plain pointer to the vehicle, so it must be removed before vehicle_ is
// destroyed.
RaycastCar::~RaycastCar() { SetInWorld(false); }

void RaycastCar::SetInWorld(bool inWorld) {
  // Repeated calls with the same flag must not register the action twice.
  if (inWorld == inWorld_) return;
  if (inWorld)
    world_.addAction(vehicle_.get());
  else
    world_.removeAction(vehicle_.get());
  inWorld_ = inWorld;
}

bool RaycastCar::DriveWanted() const {
  return input_.throttle != 0.0f && input_.brake == 0.0f && input_.engineRunning && input_.fuelInput > 0.0f;
}

void RaycastCar::PreStep(float dt) {
  if (!inWorld_) return;
  btRigidBody& body = *chassis_.body;
  const float speed = state_.forwardSpeedKmh / 3.6f;
  const float mass = ChassisMass(body, def_.mass);

  const float target = input_.steer * def_.maxSteerAngle;
  const float before = steerAngle_;
  const float reach = def_.steerSpeed * dt;
  // Moves towards the target by at most steerSpeed * dt: at 2 rad/s and a 0.02 s step, 0.04 rad
  // per step.
  steerAngle_ += std::clamp(target - steerAngle_, -reach, reach);
  // Bullet steers left for positive values.
  vehicle_->setSteeringValue(-steerAngle_, 0);
  vehicle_->setSteeringValue(-steerAngle_, 1);
  // A crawling car can fall asleep under throttle; any input keeps it awake.
  if (input_.throttle != 0.0f || steerAngle_ != before) body.activate();

  const bool drive = DriveWanted();
  const float force = drive ? powertrain_.DriveForce(input_.throttle * input_.fuelInput, speed) : 0.0f;
  state_.held = !drive && state_.allWheelsOnGround && state_.speedKmh < def_.holdSpeedKmh;

  // Bullet takes a brake as the largest impulse per step, hence the factor dt. 8000 N over four
  // wheels at 0.02 s gives 40 N·s each.
  const float fullBrake = def_.brakeForce / 4.0f * dt;
  float brake = input_.brake * fullBrake;
  if (state_.held) brake = std::max(brake, fullBrake);
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    // Set anew each step so the cap follows the body's current mass.
    wheel.m_maxSuspensionForce = def_.maxSuspensionForce * mass * kStandardGravity;
    float wheelBrake = brake;
    // The stronger of the two brakes counts; they do not add up.
    if (input_.handbrake && IsRear(i)) wheelBrake = std::max(wheelBrake, def_.handbrakeForce / 2.0f * dt);
    float wheelForce = 0.0f;
    if (IsDriven(def_.drive, i) && wheelBrake == 0.0f) {
      // Bullet skips its grip limit when the side impulse is exactly zero (a car at rest), which
      // launches it; cap the force at the limit it would apply.
      const float grip = 2.0f * wheel.m_wheelsSuspensionForce * wheel.m_frictionSlip;
      wheelForce = std::clamp(force / static_cast<float>(DrivenCount(def_.drive)), -grip, grip);
    }
    // Bullet ignores the brake of a wheel with engine force, so a braked wheel gets none.
    vehicle_->applyEngineForce(wheelForce, i);
    vehicle_->setBrake(wheelBrake, i);
  }
  ApplyResistance(mass, dt);
  if (state_.held) ApplyHold();
}

void RaycastCar::ApplyResistance(float mass, float dt) {
  btRigidBody& body = *chassis_.body;
  const btVector3 v = body.getLinearVelocity();
  // Air drag grows with the square of speed, opposes the full velocity and also acts in flight;
  // rolling resistance needs a wheel on the ground.
  btVector3 force = -airDrag_ * v.length() * v;
  if (state_.wheelsOnGround > 0) {
    const btVector3 forward = body.getWorldTransform().getBasis() * btVector3(0, 0, -1);
    const float along = v.dot(forward);
    // Never more than stops the car within the step, so it does not rock at rest.
    const float push = std::min(def_.rollingResistance * mass * kStandardGravity, mass * std::fabs(along) / dt);
    force -= forward * std::copysign(push, along);
  }
  body.applyCentralForce(force);
}

// Takes the ground as the mean of the wheel contact normals and cancels the part of gravity lying
// in that plane. On a 10 degree slope that is about 1.7 N per kg. Normals that sum to nothing give
// no plane, so no force is applied.
void RaycastCar::ApplyHold() {
  btRigidBody& body = *chassis_.body;
  btVector3 normal(0, 0, 0);
  for (int i = 0; i < 4; ++i) normal += vehicle_->getWheelInfo(i).m_raycastInfo.m_contactNormalWS;
  if (normal.fuzzyZero()) return;
  normal.normalize();
  const btVector3 g = body.getGravity();
  const btVector3 alongGround = g - normal * g.dot(normal);
  body.applyCentralForce(-alongGround * ChassisMass(body, def_.mass));
}

void RaycastCar::PostStep(float dt) {
  if (!inWorld_) return;
  const btTransform& now = chassis_.body->getWorldTransform();
  const btVector3 moved = now.getOrigin() - chassis_.previous.getOrigin();
  const btVector3 forward = now.getBasis() * btVector3(0, 0, -1);
  // Speed comes from the distance really covered, not the body's velocity: 0.2 m in 0.02 s is 36
  // km/h. chassis_.previous must still hold the pose from before the step.
  state_.forwardSpeedKmh = moved.dot(forward) / dt * 3.6f;
  state_.speedKmh = moved.length() / dt * 3.6f;
  int onGround = 0;
  for (int i = 0; i < 4; ++i) onGround += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
  state_.wheelsOnGround = onGround;
  PushGround(dt);
  state_.allWheelsOnGround = onGround == 4;
  powertrain_.Update(state_.forwardSpeedKmh / 3.6f, input_.throttle, input_.engineRunning, dt);
  state_.engineRpm = powertrain_.Rpm();
  state_.gear = powertrain_.Gear();
  state_.steerAngle = steerAngle_;
  // Must come before UpdateWheelPoses, which overwrites state_.wheels.
  previousWheels_ = state_.wheels;
  UpdateWheelPoses(dt);
}

void RaycastCar::PushGround(float dt) {
  // Bullet pushes only the chassis up off the road; a car standing on something that moves (a
  // seesaw, a loose plank) must weigh it down as much, or it floats on it.
  for (int i = 0; i < 4; ++i) {
    const btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    if (!wheel.m_raycastInfo.m_isInContact || wheel.m_wheelsSuspensionForce <= 0.0f) continue;
    // The hit is looked up by the ray's start point. upcast yields null for anything that is not a
    // rigid body.
    auto* ground = const_cast<btRigidBody*>(btRigidBody::upcast(raycaster_.HitFrom(wheel.m_raycastInfo.m_hardPointWS)));
    // Static and kinematic bodies do not respond to impulses.
    if (!ground || ground->getInvMass() == 0.0f || ground->isKinematicObject()) continue;
    const btVector3 push = -wheel.m_raycastInfo.m_contactNormalWS * (wheel.m_wheelsSuspensionForce * dt);
    ground->activate();
    // Split by hand: Bullet's applyImpulse scales the turning part by the body's linear lock, so a
    // plank held on its pivot would never tip.
    ground->applyCentralImpulse(push);
    ground->applyTorqueImpulse((wheel.m_raycastInfo.m_contactPointWS - ground->getCenterOfMassPosition()).cross(push));
  }
}

void RaycastCar::UpdateWheelPoses(float dt) {
  const btTransform& chassis = chassis_.body->getWorldTransform();
  const glm::quat body = ToGlm(chassis.getRotation());
  const float speed = state_.forwardSpeedKmh / 3.6f;
  for (int i = 0; i < 4; ++i) {
    // Passing false uses the chassis' simulated transform, not Bullet's interpolated one; blending
    // is done in WheelRenderPose.
    vehicle_->updateWheelTransform(i, false);
    const btWheelInfo& wheel = vehicle_->getWheelInfo(i);
    if (wheel.m_raycastInfo.m_isInContact)
      spin_[i] = std::remainder(spin_[i] - speed * dt / def_.wheelRadius, kTwoPi);
    const float steer = IsRear(i) ? 0.0f : steerAngle_;
    // Read from right to left: the wheel spins about its axle, is then steered about the car's up
    // axis, then turned with the body. Another order would tilt the spin axis.
    const glm::quat rotation = body * glm::angleAxis(-steer, glm::vec3(0, 1, 0)) *
                               glm::angleAxis(spin_[i], glm::vec3(1, 0, 0));
    state_.wheels[i] = {ToGlm(wheel.m_worldTransform.getOrigin()), rotation};
  }
}

Pose RaycastCar::WheelRenderPose(int wheel, float alpha) const {
  // Clamping keeps the wheel between the last two steps and never ahead of them.
  return Blend(previousWheels_[wheel], state_.wheels[wheel], std::clamp(alpha, 0.0f, 1.0f));
}

}  // namespace curb::physics
