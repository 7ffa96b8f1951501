/*
 * Gives the registry the light's fields under the names "color", "intensity" and "ambient",
 * through member pointers.
 */
#include "platform/render/Light.h"

#include "platform/scene/ComponentRegistry.h"

namespace curb {

void Light::Register(ComponentRegistry& registry) {
  registry.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambient", &Light::ambient);
}

}  // namespace curb
