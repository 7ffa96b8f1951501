#pragma once
// The physics world: rigid bodies, triggers and ray-cast cars on Bullet, advanced in fixed steps.
//
// Sections: stepping and events · world settings · bodies (life, pose, velocity, properties, sleep) ·
// queries · vehicles.
//
// The caller accumulates frame time and calls Step() once per kFixedStep; nothing here reads a clock.
// After each Step() the events of that step are in Events(): trigger and contact pairs begin in the step
// their overlap starts, continue in each later step while it lasts, and end in the step it stops.
// Disabling or destroying a body ends its pairs; those end events open the next step's list.
// Ids are checked: a stale or null id logs one warning and the call does nothing (getters return a
// neutral value). Two worlds built the same way and fed the same calls give bit-identical results.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/BodyDef.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/VehicleDef.h"

class btDiscreteDynamicsWorld;
class btRaycastVehicle;

namespace curb::physics {

/// Length of one Step(), s.
inline constexpr float kFixedStep = 1.0f / 60.0f;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Stepping and events -------------------------------------------------------------------------

  /// Advances the world by kFixedStep: applies vehicle inputs, drag and kinematic motion, runs Bullet,
  /// then collects this step's events.
  void Step();
  /// Events of the last Step(), valid until the next one.
  const std::vector<PhysicsEvent>& Events() const;
  /// Number of Step() calls so far.
  uint64_t StepCount() const;

  // --- World settings ------------------------------------------------------------------------------

  /// World gravity, m/s²; default (0, -9.81, 0).
  void SetGravity(glm::vec3 gravity);
  glm::vec3 GetGravity() const;
  /// Constraint solver iterations per step, 1..100; default 10.
  void SetSolverIterations(int iterations);
  int GetSolverIterations() const;

  // --- Bodies: life ----------------------------------------------------------------------------------

  /// Creates a body; bad values in `def` are logged and replaced by safe ones.
  BodyId CreateBody(const BodyDef& def);
  /// Destroys a body and ends its pairs. A vehicle chassis is destroyed with DestroyVehicle instead.
  void DestroyBody(BodyId id);
  /// True for a live body id.
  bool IsValid(BodyId id) const;
  /// Number of live bodies, including vehicle chassis.
  int BodyCount() const;
  /// A disabled body leaves the world (no collisions, no rays, no events) but keeps its state.
  void SetEnabled(BodyId id, bool enabled);
  bool IsEnabled(BodyId id) const;

  // --- Bodies: pose and motion -----------------------------------------------------------------------

  /// World pose of the body frame after the last step.
  Pose GetPose(BodyId id) const;
  /// Teleports the body frame: no sweep in between, interpolation restarts, sleeping bodies wake.
  void SetPose(BodyId id, const Pose& pose);
  glm::vec3 GetPosition(BodyId id) const;
  void SetPosition(BodyId id, glm::vec3 position);
  glm::quat GetRotation(BodyId id) const;
  void SetRotation(BodyId id, glm::quat rotation);
  /// Pose for drawing `alpha` (0..1) of the way from the step before the last to the last; the plain
  /// pose for bodies without interpolation.
  Pose GetRenderPose(BodyId id, float alpha) const;
  /// Linear velocity of the centre of mass, m/s. Kinematic bodies move by the velocity set here.
  glm::vec3 GetLinearVelocity(BodyId id) const;
  void SetLinearVelocity(BodyId id, glm::vec3 velocity);
  /// Angular velocity, rad/s, world axes.
  glm::vec3 GetAngularVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, glm::vec3 velocity);
  /// Adds a force (N) at the centre of mass for the next step only; dynamic bodies.
  void ApplyForce(BodyId id, glm::vec3 force);
  /// Changes the velocity at once by impulse / mass (N·s); dynamic bodies.
  void ApplyImpulse(BodyId id, glm::vec3 impulse);

  // --- Bodies: properties ----------------------------------------------------------------------------

  /// Mass in kg; 0 makes the body static, a positive mass dynamic again. Mesh bodies stay static.
  void SetMass(BodyId id, float mass);
  float GetMass(BodyId id) const;
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;
  /// Triggers report overlaps and push nothing. Changing it ends the body's pairs.
  void SetTrigger(BodyId id, bool trigger);
  bool IsTrigger(BodyId id) const;
  /// Linear drag, 1/s (>= 0): velocity *= 1 / (1 + drag * kFixedStep) each step; 10 stops a car in
  /// about a second.
  void SetLinearDrag(BodyId id, float drag);
  float GetLinearDrag(BodyId id) const;
  /// Angular drag, 1/s (>= 0), same rule.
  void SetAngularDrag(BodyId id, float drag);
  float GetAngularDrag(BodyId id) const;
  void SetUseGravity(BodyId id, bool on);
  bool GetUseGravity(BodyId id) const;
  /// Freezes movement along world axes.
  void SetPositionLock(BodyId id, AxisLock lock);
  AxisLock GetPositionLock(BodyId id) const;
  /// Freezes rotation about world axes.
  void SetRotationLock(BodyId id, AxisLock lock);
  AxisLock GetRotationLock(BodyId id) const;
  void SetInterpolate(BodyId id, bool on);
  bool GetInterpolate(BodyId id) const;
  /// Collision detection off: the body touches nothing and no ray sees it; it still moves. Ends its pairs.
  void SetCollisions(BodyId id, bool on);
  bool GetCollisions(BodyId id) const;
  void SetUserData(BodyId id, uint64_t userData);
  uint64_t GetUserData(BodyId id) const;

  // --- Bodies: sleep -----------------------------------------------------------------------------------

  /// Whether a resting dynamic body may fall asleep (after 2 s below both thresholds).
  void SetCanSleep(BodyId id, bool canSleep);
  bool GetCanSleep(BodyId id) const;
  /// Speeds below which a body counts as resting: m/s and rad/s; defaults 0.8 and 1.0.
  void SetSleepThresholds(BodyId id, float linear, float angular);
  void WakeUp(BodyId id);
  /// Stops a dynamic body at once and puts it to sleep until something touches or changes it. Bodies
  /// that may not sleep, kinematic and static ones are left as they are.
  void Sleep(BodyId id);
  bool IsSleeping(BodyId id) const;

  // --- Queries -----------------------------------------------------------------------------------------

  /// Closest body on the segment from `from` to `to`; triggers only when `hitTriggers`.
  std::optional<RayHit> Raycast(glm::vec3 from, glm::vec3 to, bool hitTriggers = false) const;

  // --- Vehicles ----------------------------------------------------------------------------------------

  /// Creates a car with its chassis body (a box, dynamic, enabled). Bad values are logged and replaced.
  VehicleId CreateVehicle(const VehicleDef& def);
  /// Destroys the car and its chassis; the chassis' pairs end.
  void DestroyVehicle(VehicleId id);
  bool IsValid(VehicleId id) const;
  /// Driver input, applied at the start of every following Step(); values are clamped to their ranges.
  void SetVehicleInput(VehicleId id, const VehicleInput& input);
  VehicleInput GetVehicleInput(VehicleId id) const;
  /// Speeds, revs, gear and wheels as measured after the last Step().
  VehicleState GetVehicleState(VehicleId id) const;
  /// The chassis body: pose, drag, enabled flag and events go through the body calls.
  BodyId GetVehicleChassis(VehicleId id) const;
  /// Wheel pose for drawing, blended like GetRenderPose; wheel 0..3.
  Pose GetWheelRenderPose(VehicleId id, int wheel, float alpha) const;

  /// Internal, for the benchmark that sets this layer against bare Bullet doing the same work: the
  /// Bullet world and a car's Bullet vehicle (null for a stale id).
  btDiscreteDynamicsWorld& BulletWorld() const;
  btRaycastVehicle* BulletVehicle(VehicleId id) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace curb::physics
