#include "platform/vehicle/DrivingControls.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/OnScreenControls.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

bool DrivingControlsShown(const Engine& engine) {
  VehicleController* car = VehicleController::current;
  // Under a modal panel (a level's end, the speed-camera view) they would drive the car behind it.
  return car && car->gameObject().shown() && car->gameObject().GetComponent<DrivingInput>() && UiDrivingControls::AnyShown() &&
         engine.timeScale() > 0.0f && !TopModal();
}

DrivingControls::DrivingControls(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

DrivingControls::~DrivingControls() {
  engine_.RemoveSystem(this);
  OnScreenControls::Shared().Release();
}

bool DrivingControls::Pointer(const UiPointerInput& in) {
  OnScreenControls& controls = OnScreenControls::Shared();
  if (!DrivingControlsShown(engine_)) {
    controls.Release();
    return false;
  }
  controls.Update(VehicleController::controlScheme, in.canvasSize, in.at, in.down, in.padConnected, in.stickX, in.dt);
  return true;
}

void DrivingControls::ReleasePointer() { OnScreenControls::Shared().Release(); }

void DrivingControls::Draw(const UiDrawContext& ctx) {
  if (!DrivingControlsShown(engine_)) return;
  ctx.painter.DrawControls(ctx.dl, LayoutControls(VehicleController::controlScheme, ctx.canvas.size),
                           OnScreenControls::Shared(), ctx.canvas);
}

}  // namespace curb
