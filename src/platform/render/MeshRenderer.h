#pragma once
// What an object looks like: a glTF model from assets/models/ or one of the built-in meshes, scaled
// by the object, in a colour or a texture. The renderer draws every shown, enabled (Component::enabled) MeshRenderer and tells the components of its
// object when some camera starts seeing it (OnBecameVisible) and when no camera sees it any more
// (OnBecameInvisible). Disabling the renderer hides it from every camera; hiding the object ends
// its visibility without a notification (a hidden object's components hear nothing).

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";  ///< "box", "ramp", "cylinder", "sphere", "plane", "wheel"; used when `model` is empty
  std::string model;         ///< a model file under assets/models/ (e.g. "car_hatch.glb"); its "paint" parts take `color`
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};  ///< sRGB; alpha below 1 draws see-through
  glm::vec3 offset{0.0f};    ///< where the mesh sits in the object, local units
  glm::vec3 size{1.0f};      ///< the mesh's size in the object, before the object's scale
  std::string texture;       ///< optional image under assets/textures/
  glm::vec2 textureScale{1.0f};  ///< how often the texture repeats across the mesh
  float textureTile = 0.0f;  ///< > 0: the texture is laid in world space, one repeat per this many metres (stretched pieces)
  bool castShadows = true;
  float brakeGlow = 0.0f;    ///< 0..1: lights the model's brake lights (set by BrakeLights)
  bool visible = false;      ///< in some camera's view at the last frame

  void OnDestroy() override;

  // Bookkeeping of the render system.
  uint64_t lastFrame = 0;    ///< frame in which the render system last met it
};

}  // namespace curb
