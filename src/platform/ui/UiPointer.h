#pragma once
// The mouse (or a finger) on the UI: a press and a release on the same shown, interactable button
// is a click (UiButton::Click); a press on an interactable slider drags its value. The topmost
// element under the pointer takes the press, so a panel drawn over a button shields it.

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiLayout.h"

namespace curb {

class UiButton;
class UiSlider;

class UiPointer {
 public:
  /// One frame of pointer state in canvas reference pixels, with `nodes` laid out this frame.
  void Update(const std::vector<UiNode>& nodes, glm::vec2 point, bool down);

  /// The held press started on UI (the game should not also act on it).
  bool captured() const { return captured_; }
  /// The button under a held press (drawn pressed), or null.
  const UiButton* pressedButton() const { return pressed_; }
  /// The button under the pointer, pressed or not (drawn highlighted), or null.
  const UiButton* hoveredButton() const { return hovered_; }
  /// A button that cannot be used, pressed and let go in this update (it says why), or null.
  const UiButton* refused() const { return refused_; }

 private:
  const UiNode* TopmostAt(const std::vector<UiNode>& nodes, glm::vec2 point, int* index) const;

  bool wasDown_ = false;
  bool captured_ = false;
  UiButton* pressed_ = nullptr;
  UiSlider* dragging_ = nullptr;
  UiButton* hovered_ = nullptr;
  UiButton* refusing_ = nullptr;  // an unusable button under the held press
  UiButton* refused_ = nullptr;
};

/// Whether an element takes pointer presses (panels, pictures, sliders and buttons do; texts and bare
/// layout elements let them through).
bool BlocksPointer(const UiElement& element);

}  // namespace curb
