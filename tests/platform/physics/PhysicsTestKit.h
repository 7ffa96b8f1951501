#pragma once
// Small builders shared by the physics tests.

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace curb::physics::test {

/// Number of steps in `seconds` of simulated time.
inline int Steps(float seconds) { return static_cast<int>(std::lround(seconds / kFixedStep)); }

inline void StepFor(PhysicsWorld& world, float seconds) {
  for (int i = 0; i < Steps(seconds); ++i) world.Step();
}

/// Rotation of a slope of `degrees` about `axis`.
inline glm::quat Slope(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

/// A static slab whose top face passes through the origin, tilted by `tilt`.
inline BodyId AddGround(PhysicsWorld& world, glm::quat tilt = glm::quat(1, 0, 0, 0), float halfSize = 1500.0f) {
  BodyDef def;
  def.mass = 0.0f;
  def.shapes = {BoxShape({halfSize, 1.0f, halfSize})};
  def.pose = {tilt * glm::vec3(0.0f, -1.0f, 0.0f), tilt};
  return world.CreateBody(def);
}

/// A ball without gravity, moving at `velocity`.
inline BodyDef Ball(glm::vec3 position, float radius, glm::vec3 velocity, uint64_t userData = 0) {
  BodyDef def;
  def.pose.position = position;
  def.shapes = {SphereShape(radius)};
  def.gravity = false;
  def.canSleep = false;
  def.angularDrag = 0.0f;
  def.linearVelocity = velocity;
  def.userData = userData;
  return def;
}

/// A static trigger box.
inline BodyDef TriggerBox(glm::vec3 position, glm::vec3 halfExtents, uint64_t userData = 0) {
  BodyDef def;
  def.mass = 0.0f;
  def.trigger = true;
  def.pose.position = position;
  def.shapes = {BoxShape(halfExtents)};
  def.userData = userData;
  return def;
}

}  // namespace curb::physics::test
