/*
 * Turns the keys, the on-screen controls and the pad's stick into the current car's throttle,
 * steer and brake inputs. Switch-like devices ramp through steering_, while analogue ones set the
 * steer themselves and keep steering_ in step, so a change of device does not make the wheel jump.
 * VehicleController::OnFixedStep() hands the results to the physics.
 */
#include "platform/vehicle/DrivingInput.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/OnScreenControls.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

bool DrivingInput::suppressed = false;

bool DrivingInput::Drives(const Engine& engine) { return !engine.held() && !TopModal(); }

void DrivingInput::OnUpdate() {
  VehicleController* car = gameObject().GetComponent<VehicleController>();
  if (suppressed || !car || car != VehicleController::current) return;
  if (!Drives(engine())) {
    // Following 0 empties the ramp too, so a key still held when the panel closes turns in from
    // the centre again.
    steering_.Follow(car->DigitalSteer(), 0.0f, 0.0f);
    car->throttleInput = 0.0f;
    car->steerInput = 0.0f;
    car->brakeInput = 0.0f;
    return;
  }
  const Input& in = engine().input();
  const OnScreenDrive& screen = OnScreenControls::Shared().drive();
  auto down = [&](Key a, Key b) { return in.IsKeyDown(a) || in.IsKeyDown(b); };
  float throttle = (down(Key::Up, Key::W) ? 1.0f : 0.0f) - (down(Key::Down, Key::S) ? 1.0f : 0.0f);
  const float keys = (down(Key::Right, Key::D) ? 1.0f : 0.0f) - (down(Key::Left, Key::A) ? 1.0f : 0.0f);
  if (throttle == 0.0f) throttle = screen.throttle - screen.reverse;
  // Keys, pad buttons and the on-screen arrows are switches: they ramp (DigitalSteering). The stick,
  // tilt and the on-screen wheel say how far, and steer directly.
  const int scheme = VehicleController::controlScheme;
  const float switches = keys != 0.0f ? keys : scheme == 0 ? screen.steer : 0.0f;
  float analogue = screen.tilt || scheme == 2 ? screen.steer : 0.0f;
  // With tilt on, a level device means straight ahead, so the stick is not asked.
  if (analogue == 0.0f && !screen.tilt) analogue = in.stickX();
  float steer;
  // Also taken when nothing steers: Step() with 0 brings the wheel back at the return rate.
  if (switches != 0.0f || analogue == 0.0f) {
    steer = steering_.Step(car->DigitalSteer(), switches, car->forwardSpeedKmh(), engine().time().deltaTime);
  } else {
    steer = analogue;
    steering_.Follow(car->DigitalSteer(), analogue, car->forwardSpeedKmh());
  }
  steer = std::clamp(steer * engine().display().steerSensitivity, -1.0f, 1.0f);
  car->throttleInput = throttle;
  car->steerInput = steer;
  car->brakeInput = in.IsKeyDown(Key::Space) ? 1.0f : 0.0f;
}

}  // namespace curb
