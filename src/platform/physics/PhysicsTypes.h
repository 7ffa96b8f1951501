#pragma once
// Small value types shared by the physics world and the vehicle: checked ids, poses, events, ray hits.
// Axes are the scene's: right-handed, +x right, +y up, -z forward. Units are metres, seconds, kilograms.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb::physics {

/// A body handle: slot index plus the slot's generation, so a handle to a destroyed body is detected,
/// never dereferenced. The default value is the null id.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 = null

  bool IsNull() const { return generation == 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

/// A vehicle handle, checked the same way as BodyId.
struct VehicleId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 = null

  bool IsNull() const { return generation == 0; }
  friend bool operator==(VehicleId, VehicleId) = default;
};

/// Position and rotation of a body frame in the world.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Per-axis freeze flags (world axes), for positions or rotations.
struct AxisLock {
  bool x = false;
  bool y = false;
  bool z = false;
};

enum class EventKind : uint8_t {
  TriggerBegin,
  TriggerContinue,
  TriggerEnd,
  ContactBegin,
  ContactContinue,
  ContactEnd,
};

/// One notification of a step. For trigger events `a` is the trigger (the lower index if both are);
/// for contacts `a` has the lower index. The user data are copied in, so an end event caused by a
/// destroyed body still tells the caller which object it was.
struct PhysicsEvent {
  EventKind kind = EventKind::TriggerBegin;
  BodyId a;
  BodyId b;
  uint64_t userDataA = 0;
  uint64_t userDataB = 0;
};

/// Closest hit of a ray.
struct RayHit {
  BodyId body;
  glm::vec3 point{0.0f};   ///< world position of the hit
  glm::vec3 normal{0.0f};  ///< unit surface normal at the hit, facing the ray's origin
  float fraction = 0.0f;   ///< 0 at `from`, 1 at `to`
  uint64_t userData = 0;
};

}  // namespace curb::physics
