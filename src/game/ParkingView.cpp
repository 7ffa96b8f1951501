/*
 * Hides the rear camera at creation and flips it on the view key. The camera object's shown state
 * is the only record of which view is on, so nothing here can disagree with it.
 */
#include "game/ParkingView.h"

#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/DrivingInput.h"

namespace curb {

void ParkingView::OnCreate() {
  if (RearCamera) RearCamera->SetShown(false);
}

bool ParkingView::rearView() const { return RearCamera && RearCamera->shown(); }

void ParkingView::Toggle() {
  if (RearCamera) RearCamera->SetShown(!RearCamera->shownSelf());
}

void ParkingView::OnUpdate() {
  // A press while Drives is false is dropped, not kept for later.
  if (DrivingInput::Drives(engine()) && engine().input().WasKeyPressed(Key::View)) Toggle();
}

void ParkingView::Register(ComponentRegistry& registry) {
  registry.Register<ParkingView>("ParkingView")
      .Field("RearCamera", &ParkingView::RearCamera)
      .Op("Toggle", &ParkingView::Toggle);
}

}  // namespace curb
