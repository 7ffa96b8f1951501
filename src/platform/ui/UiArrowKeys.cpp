/*
 * Runs a panel's own action list for Left or Right, labelled with the panel's path and the side,
 * and reports an empty side so the focus can move instead.
 */
#include "platform/ui/UiArrowKeys.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace curb {

bool UiArrowKeys::Run(bool right) {
  const std::vector<UiAction>& actions = right ? onRight : onLeft;
  if (actions.empty()) return false;
  RunActions(std::string("panel ") + gameObject().path() + (right ? " (Right)" : " (Left)"), actions);
  return true;
}

void UiArrowKeys::Register(ComponentRegistry& registry) {
  registry.Register<UiArrowKeys>("UiArrowKeys").Field("onLeft", &UiArrowKeys::onLeft).Field("onRight", &UiArrowKeys::onRight);
}

}  // namespace curb
