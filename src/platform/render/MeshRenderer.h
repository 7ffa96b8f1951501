#pragma once
// What an object looks like: one of the built-in meshes, scaled by the object, in a colour or a
// texture. The renderer draws every shown MeshRenderer and tells it when it comes into or out of view.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";  ///< "box", "ramp", "cylinder", "sphere", "plane", "wheel"
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  glm::vec3 offset{0.0f};    ///< where the mesh sits in the object, local units
  glm::vec3 size{1.0f};      ///< the mesh's size in the object, before the object's scale
  std::string texture;       ///< optional image under assets/textures/
  bool castShadows = true;
  bool visible = false;      ///< in some camera's view at the last frame
};

}  // namespace curb
