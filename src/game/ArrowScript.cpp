#include "game/ArrowScript.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

ArrowScript* ArrowScript::instance = nullptr;

ArrowScript::~ArrowScript() {
  if (instance == this) instance = nullptr;
}

void ArrowScript::OnCreate() { instance = this; }

void ArrowScript::OnUpdate() {
  // A goal can be destroyed in play (the parking place is, once the car rests in it): the reference
  // then reads as none.
  if (targetPosition && !engine().IsLive(targetPosition)) targetPosition = nullptr;
  if (targetPosition) gameObject().LookAt(targetPosition->position(), {0, 1, 0});
}

void ArrowScript::Register(ComponentRegistry& registry) {
  registry.Register<ArrowScript>("ArrowScript").Field("targetPosition", &ArrowScript::targetPosition);
}

}  // namespace curb
