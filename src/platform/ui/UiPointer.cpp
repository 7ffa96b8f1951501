/*
 * Turns a pointer position and a held flag, once per frame, into hover state, clicks, refused
 * presses and slider drags. Each update finds the topmost blocking node, climbs its parents to a
 * button, and drops remembered elements that have left the node list before it handles press, drag
 * and release. The nodes must be this frame's layout, because hits and drags are measured on their
 * rectangles.
 */
#include "platform/ui/UiPointer.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/FocusMap.h"
#include "platform/ui/UiWidgets.h"

namespace curb {
namespace {

// Compares addresses only, so a remembered element that has since been destroyed is not
// dereferenced.
template <class T>
T* Find(const std::vector<UiNode>& nodes, const T* wanted) {
  if (!wanted) return nullptr;
  for (const UiNode& n : nodes)
    if (n.element == wanted) return static_cast<T*>(n.element);
  return nullptr;  // gone or hidden since the press
}

// A point at x 150 on a slider from 100 to 300 gives t 0.25, so a range of 0 to 10 yields 2.5. A
// slider without width takes its minimum.
void Drag(UiSlider& slider, const UiRect& rect, glm::vec2 point) {
  float t = rect.size.x > 0 ? std::clamp((point.x - rect.min.x) / rect.size.x, 0.0f, 1.0f) : 0.0f;
  slider.value = slider.minValue + t * (slider.maxValue - slider.minValue);
}

}  // namespace

bool BlocksPointer(const UiElement& e) {
  return dynamic_cast<const UiPanel*>(&e) || dynamic_cast<const UiImage*>(&e) || dynamic_cast<const UiRawImage*>(&e) ||
         dynamic_cast<const UiSlider*>(&e) || dynamic_cast<const UiButton*>(&e);
}

const UiNode* UiPointer::TopmostAt(const std::vector<UiNode>& nodes, glm::vec2 point, int* index) const {
  // Runs backwards because later nodes are drawn over earlier ones.
  for (int i = int(nodes.size()) - 1; i >= 0; --i) {
    const UiNode& n = nodes[size_t(i)];
    if (n.inert) continue;  // under a modal panel: the press belongs to the panel or nobody
    // A fully transparent button still takes presses, so it can serve as a bare touch area.
    if (n.element->color.a <= 0.0f && !dynamic_cast<const UiButton*>(n.element)) continue;  // invisible
    if (BlocksPointer(*n.element) && n.rect.Contains(point)) {
      *index = i;
      return &n;
    }
  }
  return nullptr;
}

void UiPointer::Update(const std::vector<UiNode>& nodes, glm::vec2 point, bool down) {
  const bool pressedNow = down && !wasDown_;
  const bool releasedNow = !down && wasDown_;
  wasDown_ = down;

  // What is under the pointer: the topmost element, or the button it belongs to.
  int index = -1;
  const UiNode* top = TopmostAt(nodes, point, &index);
  UiButton* button = nullptr;
  UiSlider* slider = nullptr;
  // A picture inside a button counts as that button, but a slider must itself be the element hit.
  for (int i = index; i >= 0 && !button; i = nodes[size_t(i)].parent) {
    button = dynamic_cast<UiButton*>(nodes[size_t(i)].element);
    if (i == index) slider = dynamic_cast<UiSlider*>(nodes[size_t(i)].element);
  }
  hovered_ = button;

  pressed_ = Find(nodes, pressed_);
  dragging_ = Find(nodes, dragging_);
  refusing_ = Find(nodes, refusing_);
  refused_ = nullptr;
  if (pressedNow) {
    captured_ = top != nullptr;
    pressed_ = button && button->interactable ? button : nullptr;
    refusing_ = button && !button->interactable && Focusable(*button) ? button : nullptr;
    dragging_ = slider && slider->interactable ? slider : nullptr;
  }
  // The drag follows the pointer even after it leaves the slider, and Drag clamps the value to the
  // ends.
  if (dragging_ && down) {
    for (const UiNode& n : nodes)
      if (n.element == dragging_) Drag(*dragging_, n.rect, point);
  }
  if (releasedNow) {
    // The release must land on the button that was pressed; sliding off and back again still
    // clicks.
    UiButton* clicked = pressed_ && pressed_ == button ? pressed_ : nullptr;
    if (refusing_ && refusing_ == button) refused_ = refusing_;
    refusing_ = nullptr;
    pressed_ = nullptr;
    dragging_ = nullptr;
    if (clicked) clicked->Click();  // last: the click may hide or reload anything
  }
  if (!down) captured_ = false;
}

}  // namespace curb
