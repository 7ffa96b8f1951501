/*
 * Resolves an element's rectangle by recursing up through its ancestor elements, starting from the
 * fixed 1280×720 reference rather than the window's real canvas.
 */
#include "platform/ui/UiElement.h"

#include "platform/scene/GameObject.h"

namespace curb {

UiRect UiElement::Rect() const {
  UiRect parent{{0.0f, 0.0f}, kReference};
  if (GameObject* p = gameObject().parent())
    if (auto* pe = p->GetComponentInParent<UiElement>()) parent = pe->Rect();
  glm::vec2 s{size.x > 0 ? size.x : parent.size.x, size.y > 0 ? size.y : parent.size.y};
  glm::vec2 at = parent.min + anchor * parent.size + offset;
  return UiRect{at - pivot * s, s};
}

}  // namespace curb
