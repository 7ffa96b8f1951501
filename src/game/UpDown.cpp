#include "game/UpDown.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void UpDown::OnStart() {
  halrfAmp = (maxY - minY) * 0.5f;
  center = (maxY + minY) * 0.5f;
}

void UpDown::OnUpdate() {
  alpha += velocity * 0.017453292f * engine().time().deltaTime;
  // The phase starts over at 0 rather than wrapping, so a long frame lands on the middle height.
  if (alpha >= 6.2831855f) alpha = 0.0f;
  const glm::vec3 p = gameObject().position();
  gameObject().SetPosition({p.x, center + halrfAmp * std::sin(alpha), p.z});
}

void UpDown::Register(ComponentRegistry& registry) {
  registry.Register<UpDown>("UpDown")
      .Field("minY", &UpDown::minY)
      .Field("maxY", &UpDown::maxY)
      .Field("velocity", &UpDown::velocity);
}

}  // namespace curb
