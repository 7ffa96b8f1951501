#pragma once
// The sun: a directional light shining along its object's forward (−Z) axis. A scene without a
// shown Light is lit from its sky material's sun direction with the default colour.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.96f, 0.88f};  ///< sRGB
  float intensity = 1.0f;               ///< multiplies the colour
  float ambient = 0.45f;                ///< 0..1, strength of the sky's fill light

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
