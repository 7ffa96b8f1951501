#pragma once
// Where the shown UI elements are on the screen this frame. The layout works in reference pixels:
// the 1280×720 reference scaled uniformly to fit the window (scale = the smaller of width / 1280 and
// height / 720), so the canvas is 1280×720 at that aspect and wider or taller otherwise, and an
// element anchored to a screen edge stays at that edge.

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiElement.h"

namespace curb {

class Engine;

struct UiCanvas {
  float scale = 1.0f;                        ///< window pixels per reference pixel
  glm::vec2 size = UiElement::kReference;    ///< the screen in reference pixels
  glm::vec2 ToReference(glm::vec2 windowPixels) const { return windowPixels / scale; }
  glm::vec2 ToPixels(glm::vec2 reference) const { return reference * scale; }
};

/// The canvas of a window of `pixels` (a zero size gives the reference canvas).
UiCanvas CanvasFor(glm::ivec2 pixels);

struct UiNode {
  UiElement* element = nullptr;
  UiRect rect;     ///< reference pixels on the canvas
  int parent = -1; ///< index of the node of the nearest element above it, −1 at the top
  bool inert = false;  ///< outside the top modal panel: drawn dimmed, takes no press
};

/// Every UI element of shown objects in drawing order: the hierarchy depth first, parents before
/// their children, siblings by their `order` (file order on a tie). Panels under the top modal panel
/// are left out, and everything outside it is marked inert.
void LayoutUi(const Engine& engine, const UiCanvas& canvas, std::vector<UiNode>& out);

/// The rectangle of an element placed in `parent`.
UiRect PlaceIn(const UiElement& element, const UiRect& parent);

}  // namespace curb
