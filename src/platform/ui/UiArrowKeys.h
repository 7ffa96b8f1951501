#pragma once
// Left and Right of a panel's own: while the panel carrying this is the top one, the Left and Right
// panel keys run these actions instead of moving the focus (the garage's arrows browse its cars).
// Up, Down and Tab still move the focus.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

class ComponentRegistry;

class UiArrowKeys : public Component {
 public:
  std::vector<UiAction> onLeft;
  std::vector<UiAction> onRight;

  /// Runs the actions of Right (or Left); false when that side has none, so the focus moves.
  bool Run(bool right);

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
