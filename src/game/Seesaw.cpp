#include "game/Seesaw.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace curb {

float Seesaw::tiltDegrees() const {
  const glm::quat q = glm::inverse(rest_) * gameObject().rotation();
  const glm::vec3 local = glm::inverse(rest_) * worldAxis_;
  return glm::degrees(2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), local), q.w));
}

void Seesaw::OnStart() {
  rest_ = gameObject().rotation();
  auto* body = gameObject().GetComponent<RigidBody>();
  if (!body || glm::length(axis) < 1e-6f) {
    Log::Warning("Seesaw on \"" + gameObject().name() + "\": needs a RigidBody and an axis; it stays as it is");
    return;
  }
  // The body's locks are about world axes, so the pivot must be one of the two level ones.
  const glm::vec3 a = rest_ * glm::normalize(axis);
  const bool alongX = std::abs(a.x) >= std::abs(a.z);
  worldAxis_ = alongX ? glm::vec3(a.x > 0 ? 1 : -1, 0, 0) : glm::vec3(0, 0, a.z > 0 ? 1 : -1);
  if (std::abs(glm::dot(a, worldAxis_)) < 0.999f)
    Log::Warning("Seesaw on \"" + gameObject().name() + "\": its pivot is not level along x or z; it tips about the nearest");
  body->SetFreeze(glm::bvec3(true), glm::bvec3(!alongX, true, alongX));
}

void Seesaw::OnFixedStep() {
  auto* body = gameObject().GetComponent<RigidBody>();
  if (!body) return;
  // A stop at the greatest tilt: turning further is taken back within the step, as a hard stop would.
  const float tilt = tiltDegrees();
  const float limit = std::max(0.0f, maxTiltDegrees);
  const float over = tilt > limit ? tilt - limit : (tilt < -limit ? tilt + limit : 0.0f);
  if (over == 0.0f) return;
  // A stop: no turning further out, and a gentle pull back to the stop, so it neither sticks past
  // it nor bounces off it.
  const glm::vec3 w = body->angularVelocity();
  float spin = glm::dot(w, worldAxis_);
  spin = over > 0 ? std::min(spin, 0.0f) : std::max(spin, 0.0f);
  spin -= 0.2f * glm::radians(over) / Time::kFixedStep;
  body->SetAngularVelocity(w + worldAxis_ * (spin - glm::dot(w, worldAxis_)));
}

void Seesaw::Register(ComponentRegistry& registry) {
  registry.Register<Seesaw>("Seesaw").Field("axis", &Seesaw::axis).Field("maxTiltDegrees", &Seesaw::maxTiltDegrees);
}

}  // namespace curb
