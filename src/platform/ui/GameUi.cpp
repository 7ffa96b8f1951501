#include "platform/ui/GameUi.h"

#include <algorithm>
#include <cstdint>
#include <optional>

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
#include "platform/ui/UiArrowKeys.h"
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
  if (const UiButton* refused = pointer_.refused()) Refused(*refused);
  in.down = f.down && !pointer_.captured();
  for (UiOverlay* o : overlays)
    if (!o->aboveUi()) o->Pointer(in);
}

void GameUi::ReleasePointer() {
  for (UiOverlay* o : engine_.FindSystems<UiOverlay>()) o->ReleasePointer();
}

void GameUi::Keys(const PanelKeys& keys) {
  const UiModal* top = TopModal();
  if (top && (keys.arrow == FocusStep::Left || keys.arrow == FocusStep::Right)) {
    // A panel may give Left and Right a meaning of their own (the garage browses its cars).
    if (auto* arrows = top->gameObject().GetComponent<UiArrowKeys>(); arrows && arrows->Run(keys.arrow == FocusStep::Right))
      return;
  }
  std::vector<UiButton*> buttons;
  if (top) buttons = FocusOrder(nodes_);
  auto at = std::find(buttons.begin(), buttons.end(), focused_);
  if (at == buttons.end()) {
    focused_ = nullptr;  // the panel changed: the first key only shows where the focus is
    const bool back = keys.move < 0 || keys.arrow == FocusStep::Up || keys.arrow == FocusStep::Left;
    if (!buttons.empty() && (keys.move != 0 || keys.arrow != FocusStep::None || keys.press))
      focused_ = back ? buttons.back() : buttons.front();
    return;
  }
  if (keys.arrow != FocusStep::None) {
    focused_ = FocusNeighbour(nodes_, focused_, keys.arrow);
  } else if (keys.move != 0) {
    const long n = long(buttons.size());
    focused_ = buttons[size_t(((at - buttons.begin()) + keys.move + n) % n)];
  } else if (keys.press) {
    if (!focused_->interactable) return Refused(*focused_);
    focused_->Click();  // last: the click may hide or reload anything
  }
}

void GameUi::Refused(const UiButton& button) {
  if (button.whyUnusable.empty()) return;
  hint_ = button.whyUnusable;
  hintUntil_ = engine_.time().realtimeSinceStartup + 2.5;
}

std::string_view GameUi::hint() const {
  return engine_.time().realtimeSinceStartup < hintUntil_ ? std::string_view(hint_) : std::string_view();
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
  // A notice is the system's word to the player: above everything, full-screen ads included. Why a
  // button cannot be used shows in the same place when no notice is up.
  std::optional<std::string> notice;
  if (auto* bridge = dynamic_cast<const DesktopJavaBridge*>(&engine_.javaBridge()))
    notice = bridge->Notice(engine_.time().realtimeSinceStartup);
  if (!notice && !hint().empty()) notice = std::string(hint());
  if (notice) painter.DrawNotice(dl, *notice, canvas);
  EndFullscreenCanvas();
}

}  // namespace curb
