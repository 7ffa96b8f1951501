#include "platform/render/GameUi.h"

#include "platform/android/JavaBridge.h"
#include "platform/core/Engine.h"
#include "platform/render/UiCanvas.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/GameObject.h"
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

void GameUi::Draw(RenderSystem& system, const UiFonts& fonts, glm::ivec2 windowPixels) {
  const UiCanvas canvas = CanvasFor(windowPixels);
  LayoutUi(engine_, canvas, nodes_);
  UiPainter painter(system, fonts);
  // One canvas, so the scene's panels always cover the driving controls.
  ImDrawList* dl = BeginFullscreenCanvas("##game-ui");
  if (DrivingControlsShown(engine_)) {
    painter.DrawControls(dl, LayoutControls(VehicleController::controlScheme, canvas.size), OnScreenControls::Shared(),
                         canvas);
  }
  painter.Draw(dl, nodes_, canvas, pointer_);
  if (auto* bridge = dynamic_cast<const DesktopJavaBridge*>(&engine_.javaBridge())) {
    if (auto notice = bridge->Notice(engine_.time().realtimeSinceStartup)) painter.DrawNotice(dl, *notice, canvas);
  }
  EndFullscreenCanvas();
}

}  // namespace curb
