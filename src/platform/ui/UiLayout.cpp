/*
 * Walks the scene tree from its roots and flattens the shown UI elements into a list in drawing
 * order, with rectangles in reference pixels. The top modal is looked up once and handed down the
 * walk, where it prunes covered panels and decides which nodes are inert. Each object's rectangle
 * becomes the parent rectangle of its children.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"

namespace curb {
namespace {

const UiElement* FirstElement(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* e = dynamic_cast<const UiElement*>(c.get())) return e;
  return nullptr;
}

// The walk covers the whole scene, the 3D world included, twice a frame: the top panel is looked up
// once for it, and children are sorted only when their orders differ.
void Visit(GameObject& object, const UiModal* top, const UiRect& parentRect, int parentNode, bool inert,
           std::vector<UiNode>& out) {
  if (!object.shown() || object.destroyRequested() || CoveredByModal(object, top)) return;
  // Inert starts true when a modal is up and is cleared on entering the top panel or an overlay
  // above it; the whole subtree inherits the change.
  if (top && (&top->gameObject() == &object || FloatsAboveTop(object, top))) inert = false;
  UiRect rect = parentRect;
  int node = parentNode;
  for (const auto& c : object.components()) {
    auto* e = dynamic_cast<UiElement*>(c.get());
    if (!e) continue;
    UiRect r = PlaceIn(*e, parentRect);
    if (node == parentNode) {
      rect = r;  // children sit in the object's first element
      node = int(out.size());
    }
    out.push_back({e, r, parentNode, inert});
  }
  const auto& children = object.children();
  if (children.empty()) return;
  std::vector<std::pair<int, GameObject*>> kids;
  kids.reserve(children.size());
  bool sorted = true;
  for (GameObject* child : children) {
    const UiElement* e = FirstElement(*child);
    kids.push_back({e ? e->order : 0, child});
    sorted = sorted && (kids.size() == 1 || kids[kids.size() - 2].first <= kids.back().first);
  }
  if (!sorted) {
    std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  for (const auto& [order, child] : kids) Visit(*child, top, rect, node, inert, out);
}

}  // namespace

UiCanvas CanvasFor(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return {};
  const glm::vec2 p(pixels);
  UiCanvas c;
  c.scale = std::min(p.x / UiElement::kReference.x, p.y / UiElement::kReference.y);
  // A 2400×1080 window has scale min(1.875, 1.5) = 1.5, so the canvas is 1600×720.
  c.size = p / c.scale;
  return c;
}

UiRect PlaceIn(const UiElement& e, const UiRect& parent) {
  glm::vec2 s{e.size.x > 0 ? e.size.x : parent.size.x, e.size.y > 0 ? e.size.y : parent.size.y};
  // With anchor and pivot (1, 1), offset (−20, −20) and size 100×40 on a 1280×720 parent, the
  // point is (1260, 700) and the top-left corner (1160, 660).
  glm::vec2 at = parent.min + e.anchor * parent.size + e.offset;
  return UiRect{at - e.pivot * s, s};
}

void LayoutUi(const Engine& engine, const UiCanvas& canvas, std::vector<UiNode>& out) {
  out.clear();
  const UiRect screen{{0.0f, 0.0f}, canvas.size};
  const UiModal* top = TopModal();
  for (GameObject* root : engine.roots()) Visit(*root, top, screen, -1, top != nullptr, out);
}

}  // namespace curb
