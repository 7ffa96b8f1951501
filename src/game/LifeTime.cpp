#include "game/LifeTime.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void LifeTime::OnStart() {
  GameObject* self = &gameObject();
  Engine& e = engine();
  if (!(lifeTime > 0.0f)) {
    e.Destroy(self);
    return;
  }
  // A delayed invocation dies with its object, so the pointer cannot outlive it.
  e.scheduler().Invoke(self, lifeTime, [self, &e] { e.Destroy(self); });
}

void LifeTime::Register(ComponentRegistry& registry) {
  registry.Register<LifeTime>("LifeTime").Field("lifeTime", &LifeTime::lifeTime);
}

}  // namespace curb
