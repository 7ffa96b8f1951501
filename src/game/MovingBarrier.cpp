#include "game/MovingBarrier.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace curb {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Signed angle of `q` about the unit `axis`, degrees in (-180, 180].
float TwistDegrees(glm::quat q, glm::vec3 axis) {
  const float s = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
  float a = 2.0f * std::atan2(s, q.w);
  if (a > glm::pi<float>()) a -= 2.0f * glm::pi<float>();
  if (a <= -glm::pi<float>()) a += 2.0f * glm::pi<float>();
  return glm::degrees(a);
}

}  // namespace

float MovingBarrier::AngleAt(double seconds) const {
  if (period <= 0.0f) return 0.0f;
  const double cycles = seconds / period + phase;
  if (mode == Swing) return static_cast<float>(amplitude * std::sin(kTwoPi * cycles));
  return static_cast<float>(360.0 * cycles);
}

float MovingBarrier::angle() const {
  const glm::vec3 a = glm::length(axis) > 0 ? glm::normalize(axis) : glm::vec3(0, 1, 0);
  return TwistDegrees(glm::inverse(rest_) * gameObject().rotation(), a);
}

double MovingBarrier::seconds() const { return static_cast<double>(steps_) * Time::kFixedStep; }

void MovingBarrier::OnStart() {
  if (period <= 0.0f || glm::length(axis) < 1e-6f) {
    Log::Warning("MovingBarrier on \"" + gameObject().name() + "\": needs a period above 0 and an axis; it stays still");
    period = 0.0f;
  }
  // The rest pose is the pose at phase 0: put the barrier where its phase starts it.
  rest_ = gameObject().rotation();
  const glm::vec3 a = glm::length(axis) > 0 ? glm::normalize(axis) : glm::vec3(0, 1, 0);
  unwrapped_ = AngleAt(0.0);
  gameObject().SetRotation(rest_ * glm::angleAxis(glm::radians(unwrapped_), a));
}

void MovingBarrier::OnFixedStep() {
  auto* body = gameObject().GetComponent<RigidBody>();
  if (!body || period <= 0.0f) return;
  const glm::vec3 local = glm::normalize(axis);
  // Aim at the angle the next step ends on, from where the body really is, so rounding in the
  // integration never adds up over a long level.
  ++steps_;
  const float target = AngleAt(seconds());
  float now = angle();
  if (mode == Spin) {
    // The measured angle wraps; carry the turns from the one we expected to be at.
    const float expected = unwrapped_;
    now += 360.0f * std::round((expected - now) / 360.0f);
  }
  unwrapped_ = target;
  const glm::vec3 worldAxis = gameObject().rotation() * local;
  body->SetAngularVelocity(worldAxis * (glm::radians(target - now) / Time::kFixedStep));
}

void MovingBarrier::Register(ComponentRegistry& registry) {
  registry.Register<MovingBarrier>("MovingBarrier")
      .Field("mode", &MovingBarrier::mode)
      .Field("axis", &MovingBarrier::axis)
      .Field("period", &MovingBarrier::period)
      .Field("amplitude", &MovingBarrier::amplitude)
      .Field("phase", &MovingBarrier::phase);
}

}  // namespace curb
