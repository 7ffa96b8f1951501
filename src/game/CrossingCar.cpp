#include "game/CrossingCar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace curb {

glm::vec3 CrossingCar::PositionAt(double seconds) const {
  if (period <= 0.0f) return from;
  const double w = std::clamp(static_cast<double>(wait), 0.0, 0.45);
  double u = seconds / period + phase;
  u -= std::floor(u);
  // [0, w) waits at `from`, [w, .5) drives across, [.5, .5 + w) waits at `to`, then drives back.
  // The drive eases in and out, so it never jumps from rest to full speed.
  auto ease = [](double s) { return s * s * (3.0 - 2.0 * s); };
  double along;
  if (u < w) along = 0;
  else if (u < 0.5) along = ease((u - w) / (0.5 - w));
  else if (u < 0.5 + w) along = 1;
  else along = 1.0 - ease((u - 0.5 - w) / (0.5 - w));
  return from + (to - from) * static_cast<float>(along);
}

double CrossingCar::seconds() const { return static_cast<double>(steps_) * Time::kFixedStep; }

void CrossingCar::OnStart() {
  if (period <= 0.0f) {
    Log::Warning("CrossingCar on \"" + gameObject().name() + "\": needs a period above 0; it stays where it is");
    period = 0.0f;
  }
  gameObject().SetPosition(PositionAt(0.0));
}

void CrossingCar::OnFixedStep() {
  auto* body = gameObject().GetComponent<RigidBody>();
  if (!body || period <= 0.0f) return;
  // Aim at where the next step ends, from where the body really is, so rounding never adds up.
  ++steps_;
  const glm::vec3 target = PositionAt(seconds());
  body->SetVelocity((target - gameObject().position()) / static_cast<float>(Time::kFixedStep));
}

void CrossingCar::Register(ComponentRegistry& registry) {
  registry.Register<CrossingCar>("CrossingCar")
      .Field("from", &CrossingCar::from)
      .Field("to", &CrossingCar::to)
      .Field("period", &CrossingCar::period)
      .Field("wait", &CrossingCar::wait)
      .Field("phase", &CrossingCar::phase);
}

}  // namespace curb
