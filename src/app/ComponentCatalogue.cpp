#include "app/ComponentCatalogue.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry& reg = ComponentRegistry::Global();
  RegisterUiComponents(reg);
}

}  // namespace curb
