#pragma once
// The retained user interface: elements laid out in a reference resolution of 1280×720 that scales
// with the window. An element sits in its parent element's rectangle (or the screen): `anchor` picks
// a point of that rectangle (0..1 each way, y down), `pivot` the matching point of the element, and
// `offset` moves it in reference pixels.

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

struct UiRect {
  glm::vec2 min{0.0f};  ///< top-left, reference pixels
  glm::vec2 size{0.0f};
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
};

class UiElement : public Component {
 public:
  static constexpr glm::vec2 kReference{1280.0f, 720.0f};

  glm::vec2 anchor{0.5f, 0.5f};  ///< point of the parent rectangle, 0..1
  glm::vec2 pivot{0.5f, 0.5f};   ///< point of this element placed there
  glm::vec2 offset{0.0f};        ///< reference pixels
  glm::vec2 size{100.0f, 40.0f};  ///< reference pixels; 0 in an axis stretches to the parent
  glm::vec4 color{1.0f};         ///< tint or background, RGBA 0..1
  int order = 0;                 ///< drawing order among siblings

  /// Rectangle in reference pixels.
  UiRect Rect() const;
};

}  // namespace curb
