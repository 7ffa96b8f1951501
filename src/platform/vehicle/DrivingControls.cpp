/*
 * Works out which device the player is driving with, and from that whether the on-screen controls
 * are up. Pointer() first brings inUse_ up to date, then either passes the pointer on to the
 * shared OnScreenControls or releases them. Draw() asks the same visible() again, so the drawing
 * and the taking of the pointer go by one test. DrivingInput reads the steer and throttle from
 * that shared object.
 */
#include "platform/vehicle/DrivingControls.h"

#include <cmath>

#include "platform/input/Input.h"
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
         engine.timeScale() > 0.0f && DrivingInput::Drives(engine);
}

DrivingControls::DrivingControls(Engine& engine)
    : engine_(engine), inUse_(!engine.Setting("controls", "").empty()) {
  engine_.AddSystem(this);
}

void DrivingControls::NoteDevices(const UiPointerInput& in) {
  // The first sample only fills lastPointer_: measured from the zero it starts at, it would pass
  // for a movement.
  const bool moved = seenPointer_ && glm::distance(in.at, lastPointer_) > 1.5f;
  seenPointer_ = true;
  lastPointer_ = in.at;
  if (moved || in.down || in.tapped) inUse_ = true;
  const Input& keys = engine_.input();
  const bool keyDriving = keys.IsKeyDown(Key::Up) || keys.IsKeyDown(Key::Down) || keys.IsKeyDown(Key::Left) ||
                          keys.IsKeyDown(Key::Right) || keys.IsKeyDown(Key::W) || keys.IsKeyDown(Key::A) ||
                          keys.IsKeyDown(Key::S) || keys.IsKeyDown(Key::D) || keys.IsKeyDown(Key::Space);
  const bool padDriving = in.padConnected && (std::abs(in.stickX) > 0.3f || keys.PressedPadButton() >= 0);
  // A pressed pointer outweighs keys held at the same time, so the controls do not vanish while
  // they are being pressed.
  if ((keyDriving || padDriving) && !in.down) inUse_ = false;
}

bool DrivingControls::visible() const { return inUse_ && DrivingControlsShown(engine_); }

DrivingControls::~DrivingControls() {
  engine_.RemoveSystem(this);
  OnScreenControls::Shared().Release();
}

bool DrivingControls::Pointer(const UiPointerInput& in) {
  OnScreenControls& controls = OnScreenControls::Shared();
  NoteDevices(in);
  if (!visible()) {
    controls.Release();
    return false;
  }
  controls.Update(VehicleController::controlScheme, in.canvasSize, in.at, in.down, in.padConnected, in.stickX, in.dt);
  return true;
}

void DrivingControls::ReleasePointer() { OnScreenControls::Shared().Release(); }

void DrivingControls::Draw(const UiDrawContext& ctx) {
  if (!visible()) return;
  ctx.painter.DrawControls(ctx.dl, LayoutControls(VehicleController::controlScheme, ctx.canvas.size),
                           OnScreenControls::Shared(), ctx.canvas);
}

}  // namespace curb
