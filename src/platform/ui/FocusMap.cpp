#include "platform/ui/FocusMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"

namespace curb {
namespace {

// The stacking layer of the panel a button sits on (the lowest for none).
int PanelLayer(const GameObject& object) {
  const UiModal* m = object.GetComponentInParent<UiModal>();
  return m ? m->layer : INT32_MIN;
}

struct Item {
  UiButton* button;
  UiRect rect;
  int layer;
  int row = 0;
  float Left() const { return rect.min.x; }
  float Right() const { return rect.min.x + rect.size.x; }
  float Top() const { return rect.min.y; }
  float Bottom() const { return rect.min.y + rect.size.y; }
  float CentreX() const { return rect.min.x + rect.size.x * 0.5f; }
};

// The focusable buttons in reading order, each with its row.
std::vector<Item> Items(const std::vector<UiNode>& nodes) {
  std::vector<Item> items;
  for (const UiNode& n : nodes) {
    auto* b = dynamic_cast<UiButton*>(n.element);
    if (b && !n.inert && Focusable(*b)) items.push_back({b, n.rect, PanelLayer(b->gameObject())});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.Top() < b.Top(); });
  // A button whose top lies within the first half of the row's first button is on that row.
  int row = 0;
  for (size_t i = 0, first = 0; i < items.size(); ++i) {
    if (items[i].Top() > items[first].Top() + items[first].rect.size.y * 0.5f) first = i, ++row;
    items[i].row = row;
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.button->focusGroup != b.button->focusGroup) return a.button->focusGroup < b.button->focusGroup;
    if (a.row != b.row) return a.row < b.row;
    return a.Left() < b.Left();
  });
  return items;
}

// The gap between two spans on one axis, 0 where they overlap.
float Gap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, bMin - aMax, aMin - bMax}); }

}  // namespace

bool Focusable(const UiButton& button) { return button.interactable || !button.whyUnusable.empty(); }

std::vector<UiButton*> FocusOrder(const std::vector<UiNode>& nodes) {
  std::vector<UiButton*> out;
  for (const Item& i : Items(nodes)) out.push_back(i.button);
  return out;
}

UiButton* FocusNeighbour(const std::vector<UiNode>& nodes, const UiButton* from, FocusStep step) {
  const std::vector<Item> items = Items(nodes);
  const auto self = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.button == from; });
  if (self == items.end()) return nullptr;
  const Item& s = *self;
  const Item* best = nullptr;
  float bestScore = std::numeric_limits<float>::max(), bestAside = bestScore;
  auto consider = [&](const Item& c, float score, float aside) {
    if (score < bestScore || (score == bestScore && aside < bestAside)) best = &c, bestScore = score, bestAside = aside;
  };
  if (step == FocusStep::Left || step == FocusStep::Right) {
    // Along the row only, and no further than its ends: a row's last button is not a way to the next row.
    const float way = step == FocusStep::Right ? 1.0f : -1.0f;
    for (const Item& c : items) {
      const float along = (c.CentreX() - s.CentreX()) * way;
      if (&c != &s && c.layer == s.layer && c.row == s.row && along > 0.5f) consider(c, along, 0.0f);
    }
  } else if (step == FocusStep::Up || step == FocusStep::Down) {
    const bool down = step == FocusStep::Down;
    auto ahead = [&](const Item& c) { return c.layer == s.layer && (down ? c.row > s.row : c.row < s.row); };
    const bool wrap = std::none_of(items.begin(), items.end(), ahead);
    // Past the last row the focus comes round to the first (and back), nearest across as before.
    int farRow = s.row;
    for (const Item& c : items)
      if (c.layer == s.layer) farRow = down ? std::min(farRow, c.row) : std::max(farRow, c.row);
    for (const Item& c : items) {
      if (&c == &s || c.layer != s.layer || c.row == s.row) continue;
      if (wrap ? c.row != farRow : !ahead(c)) continue;
      const float dy = wrap ? 0.0f : down ? std::max(0.0f, c.Top() - s.Bottom()) : std::max(0.0f, s.Top() - c.Bottom());
      const float dx = Gap(s.Left(), s.Right(), c.Left(), c.Right());
      // Straight below (or above) beats a nearer row far to the side.
      consider(c, dy + 2.0f * dx, std::fabs(c.CentreX() - s.CentreX()));
    }
  }
  return best ? best->button : s.button;
}

}  // namespace curb
