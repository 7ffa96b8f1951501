#include "platform/ui/GameUi.h"

#include <algorithm>
#include <cstdint>

#include <imgui.h>

#include "platform/android/JavaBridge.h"
#include "platform/scene/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UiContext.h"
#include "platform/render/UiCanvas.h"
#include "platform/ui/UiPainter.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

void GameUi::Pointer(const PointerFrame& f) {
  const UiCanvas canvas = CanvasFor(f.windowPixels);
  UiPointerInput in;
  in.at = canvas.ToReference(f.mouse);
  in.canvasSize = canvas.size;
  in.down = f.down;
  in.tapped = f.tapped;
  in.padConnected = f.padConnected;
  in.stickX = f.stickX;
  in.dt = f.dt;
  in.uiHasPointer = pointer_.captured();
  LayoutUi(engine_, canvas, nodes_);
  const std::vector<UiOverlay*> overlays = engine_.FindSystems<UiOverlay>();
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    if (!(*it)->aboveUi() || !(*it)->Pointer(in)) continue;
    pointer_.Update(nodes_, in.at, false);
    for (UiOverlay* o : overlays)
      if (o != *it) o->ReleasePointer();
    return;
  }
  // A tap that began and ended between two frames is seen as a press, then the release, so a slow
  // frame or a quick tap does not lose the click.
  if (f.tapped && !f.down) pointer_.Update(nodes_, in.at, true);
  pointer_.Update(nodes_, in.at, f.down);
  in.down = f.down && !pointer_.captured();
  for (UiOverlay* o : overlays)
    if (!o->aboveUi()) o->Pointer(in);
}

void GameUi::ReleasePointer() {
  for (UiOverlay* o : engine_.FindSystems<UiOverlay>()) o->ReleasePointer();
}

namespace {

// The stacking layer of the panel a button sits on (the lowest for none).
int PanelLayer(const GameObject& object) {
  const UiModal* m = object.GetComponentInParent<UiModal>();
  return m ? m->layer : INT32_MIN;
}

}  // namespace

// The live buttons in the order the panel keys visit them: an overlay floating above the top panel
// (the consent question) first, then by focus group, then in reading order (rows top to bottom, a
// row left to right), not in drawing order.
std::vector<UiButton*> FocusOrder(const std::vector<UiNode>& nodes) {
  struct Item {
    UiButton* button;
    UiRect rect;
    int layer;
    int row = 0;
  };
  std::vector<Item> items;
  for (const UiNode& n : nodes) {
    auto* b = dynamic_cast<UiButton*>(n.element);
    if (b && !n.inert && b->interactable) items.push_back({b, n.rect, PanelLayer(b->gameObject())});
  }
  auto top = [](const Item& i) { return i.rect.min.y; };
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return top(a) < top(b); });
  // A button whose top lies within the first half of the row's first button is on that row.
  int row = 0;
  for (size_t i = 0, first = 0; i < items.size(); ++i) {
    if (top(items[i]) > top(items[first]) + items[first].rect.size.y * 0.5f) first = i, ++row;
    items[i].row = row;
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.button->focusGroup != b.button->focusGroup) return a.button->focusGroup < b.button->focusGroup;
    if (a.row != b.row) return a.row < b.row;
    return a.rect.min.x < b.rect.min.x;
  });
  std::vector<UiButton*> out;
  for (const Item& i : items) out.push_back(i.button);
  return out;
}

void GameUi::Keys(const PanelKeys& keys) {
  std::vector<UiButton*> buttons;
  if (TopModal()) buttons = FocusOrder(nodes_);
  auto at = std::find(buttons.begin(), buttons.end(), focused_);
  if (at == buttons.end()) {
    focused_ = nullptr;  // the panel changed: the first key only shows where the focus is
    if (!buttons.empty() && (keys.move != 0 || keys.press)) focused_ = keys.move < 0 ? buttons.back() : buttons.front();
    return;
  }
  if (keys.move != 0) {
    const long n = long(buttons.size());
    focused_ = buttons[size_t(((at - buttons.begin()) + keys.move + n) % n)];
  } else if (keys.press) {
    focused_->Click();  // last: the click may hide or reload anything
  }
}

void GameUi::Draw(RenderSystem& system, const UiFonts& fonts, glm::ivec2 windowPixels) {
  const UiCanvas canvas = CanvasFor(windowPixels);
  LayoutUi(engine_, canvas, nodes_);
  UiPainter painter(system, fonts);
  painter.SetAccessibility(engine_.display().textScale, engine_.display().highContrast);
  // One canvas, so the scene's panels always cover what lies below them.
  ImDrawList* dl = BeginFullscreenCanvas("##game-ui");
  const UiDrawContext ctx{dl, system, fonts, painter, canvas};
  const std::vector<UiOverlay*> overlays = engine_.FindSystems<UiOverlay>();
  for (UiOverlay* o : overlays)
    if (!o->aboveUi()) o->Draw(ctx);
  painter.Draw(dl, nodes_, canvas, pointer_, focused_);
  for (UiOverlay* o : overlays)
    if (o->aboveUi()) o->Draw(ctx);
  // A notice is the system's word to the player: above everything, full-screen ads included.
  if (auto* bridge = dynamic_cast<const DesktopJavaBridge*>(&engine_.javaBridge())) {
    if (auto notice = bridge->Notice(engine_.time().realtimeSinceStartup)) painter.DrawNotice(dl, *notice, canvas);
  }
  EndFullscreenCanvas();
}

}  // namespace curb
