#include "platform/render/GameUi.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/UiCanvas.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

bool DrivingControlsShown(const Engine& engine) {
  VehicleController* car = VehicleController::current;
  return car && car->gameObject().shown() && car->gameObject().GetComponent<DrivingInput>() && UiDrivingControls::AnyShown() &&
         engine.timeScale() > 0.0f;
}

void GameUi::Pointer(const PointerFrame& f) {
  const UiCanvas canvas = CanvasFor(f.windowPixels);
  const glm::vec2 at = canvas.ToReference(f.mouse);
  LayoutUi(engine_, canvas, nodes_);
  // A tap that began and ended between two frames is seen as a press, then the release, so a slow
  // frame or a quick tap does not lose the click.
  if (f.tapped && !f.down) pointer_.Update(nodes_, at, true);
  pointer_.Update(nodes_, at, f.down);
  OnScreenControls& controls = OnScreenControls::Shared();
  if (!DrivingControlsShown(engine_)) {
    controls.Release();
    return;
  }
  controls.Update(VehicleController::controlScheme, canvas.size, at, f.down && !pointer_.captured(), f.padConnected,
                  f.stickX, f.dt);
}

void GameUi::Keys(const PanelKeys& keys) {
  std::vector<UiButton*> buttons;
  if (TopModal()) {
    for (const UiNode& n : nodes_) {
      auto* b = dynamic_cast<UiButton*>(n.element);
      if (b && !n.inert && b->interactable) buttons.push_back(b);
    }
  }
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
  // One canvas, so the scene's panels always cover the driving controls.
  ImDrawList* dl = BeginFullscreenCanvas("##game-ui");
  if (DrivingControlsShown(engine_)) {
    painter.DrawControls(dl, LayoutControls(VehicleController::controlScheme, canvas.size), OnScreenControls::Shared(),
                         canvas);
  }
  painter.Draw(dl, nodes_, canvas, pointer_, focused_);
  EndFullscreenCanvas();
}

}  // namespace curb
