#include "app/ComponentCatalogue.h"

#include "platform/scene/ComponentRegistry.h"

namespace curb {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  [[maybe_unused]] ComponentRegistry& reg = ComponentRegistry::Global();
}

}  // namespace curb
