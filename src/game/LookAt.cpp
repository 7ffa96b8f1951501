/*
 * Turns the object towards its target each frame, first dropping a target the engine no longer
 * holds live so its position is not read.
 */
#include "game/LookAt.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void LookAt::OnUpdate() {
  if (lookAt && !engine().IsLive(lookAt)) lookAt = nullptr;  // destroyed in play: reads as none
  if (lookAt) gameObject().LookAt(lookAt->position(), {0, 1, 0});
}

void LookAt::Register(ComponentRegistry& registry) {
  registry.Register<LookAt>("LookAt").Field("lookAt", &LookAt::lookAt);
}

}  // namespace curb
