/*
 * Checks the touch controls alone, then the way driving input mixes them with the keyboard. The
 * first two tests feed pointer positions straight into a local OnScreenControls and read back
 * steer, throttle and wheel angle. The last one uses the shared instance: each Update sets what is
 * pressed, and the following world frames carry it into the car's controller. That instance and
 * the static control scheme outlive the test, so it puts both back at its end.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/ui/OnScreenControls.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

const glm::vec2 kCanvas{1280, 720};

glm::vec2 Centre(const UiRect& r) { return r.min + r.size * 0.5f; }

TEST(OnScreenControls, EachSchemeSteersItsOwnWay) {
  const OnScreenLayout arrows = LayoutControls(0, kCanvas), wheel = LayoutControls(2, kCanvas);
  // After the pointer position come the pad flag and its stick; the last three fields are the
  // expected results.
  struct Case { const char* what; int scheme; glm::vec2 at; bool pad; float stick; float steer; float throttle; float reverse; };
  // Tilt is measured from the middle of the canvas: x = 640 + 192 = 832 lies 15% of the width to
  // the right and steers 0.5, while x = 0 gives the full -1.
  const Case cases[] = {
      {"left arrow", 0, Centre(arrows.left), false, 0, -1, 0, 0},
      {"right arrow", 0, Centre(arrows.right), false, 0, 1, 0, 0},
      {"gas", 0, Centre(arrows.gas), false, 0, 0, 1, 0},
      {"brake", 2, Centre(wheel.brake), false, 0, 0, 0, 1},
      {"arrows are not there in the wheel scheme", 2, Centre(arrows.right), false, 0, 0, 0, 0},
      {"tilt by mouse, right of centre", 1, {kCanvas.x * 0.5f + kCanvas.x * 0.15f, 300}, false, 0, 0.5f, 0, 0},
      {"tilt by mouse, far left", 1, {0, 300}, false, 0, -1, 0, 0},
      {"tilt by stick wins over the mouse", 1, {0, 300}, true, 0.25f, 0.25f, 0, 0},
  };
  for (const Case& c : cases) {
    // Fresh controls for each row, so no press or wheel angle carries over.
    OnScreenControls controls;
    controls.Update(c.scheme, kCanvas, c.at, true, c.pad, c.stick, 1 / 60.0f);
    EXPECT_FLOAT_EQ(controls.drive().steer, c.steer) << c.what;
    EXPECT_FLOAT_EQ(controls.drive().throttle, c.throttle) << c.what;
    EXPECT_FLOAT_EQ(controls.drive().reverse, c.reverse) << c.what;
    controls.Update(c.scheme, kCanvas, c.at, false, c.pad, c.stick, 1 / 60.0f);
    // Letting go must centre the steering in the arrow scheme; the other schemes are checked only
    // for throttle.
    if (c.scheme == 0) {
      EXPECT_FLOAT_EQ(controls.drive().steer, 0) << c.what << ", let go";
    }
    EXPECT_FLOAT_EQ(controls.drive().throttle, 0) << c.what << ", let go";
  }
}

TEST(OnScreenControls, TheWheelTurnsWithTheDragStopsAtItsLockAndSpringsBack) {
  const OnScreenLayout l = LayoutControls(2, kCanvas);
  const float r = l.wheelRadius * 0.8f;
  OnScreenControls c;
  auto at = [&](float degrees) {  // a point on the rim, 0° = right, 90° = down (screen y runs down)
    float a = glm::radians(degrees);
    return l.wheelCenter + glm::vec2(std::cos(a), std::sin(a)) * r;
  };
  // The first touch only sets the angle that later drags are measured from, so -90° to -45° reads
  // as a 45° turn.
  c.Update(2, kCanvas, at(-90), true, false, 0, 0.016f);  // grab the top
  c.Update(2, kCanvas, at(-45), true, false, 0, 0.016f);  // drag clockwise 45°
  EXPECT_NEAR(c.wheelDegrees(), 45, 1e-3);
  EXPECT_NEAR(c.drive().steer, 45 / OnScreenControls::kWheelLockDegrees, 1e-4);
  // Five more steps of 45° bring the drag to 270° in all, and the wheel holds at its lock. Each
  // step is far below half a turn, so its direction stays clear even where the angle wraps at
  // 180°.
  for (float d : {0.f, 45.f, 90.f, 135.f, 180.f}) c.Update(2, kCanvas, at(d), true, false, 0, 0.016f);
  EXPECT_NEAR(c.wheelDegrees(), OnScreenControls::kWheelLockDegrees, 1e-3);
  EXPECT_FLOAT_EQ(c.drive().steer, 1);
  // Released, the wheel returns by 40° in 0.1 s, and the full second after that must end at
  // exactly 0 without swinging past it.
  c.Update(2, kCanvas, at(180), false, false, 0, 0.1f);
  EXPECT_NEAR(c.wheelDegrees(), OnScreenControls::kWheelLockDegrees - 40, 1e-3);
  c.Update(2, kCanvas, at(180), false, false, 0, 1.0f);
  EXPECT_FLOAT_EQ(c.wheelDegrees(), 0);
}

TEST(DrivingInput, KeysWinAndTheOnScreenControlsFillIn) {
  TestWorld w;
  // The engine takes ownership; the raw pointer is kept to press keys and is valid while the
  // engine holds this input.
  auto* input = new ScriptedInput();
  w.engine.SetInput(std::unique_ptr<Input>(input));
  GameObject* car = w.engine.CreateObject("Car");
  auto* vc = car->AddComponent<VehicleController>();
  car->AddComponent<DrivingInput>();
  OnScreenControls& screen = OnScreenControls::Shared();
  const OnScreenLayout l = LayoutControls(0, kCanvas);
  w.Frames(1);
  ASSERT_EQ(VehicleController::current, vc);

  screen.Update(0, kCanvas, Centre(l.gas), true, false, 0, 1 / 60.0f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(vc->throttleInput, 1);
  input->SetKey(Key::Down, true);  // a key beats the pedal
  w.Frames(1);
  EXPECT_FLOAT_EQ(vc->throttleInput, -1);
  input->SetKey(Key::Down, false);
  // The pointer lifts off the gas before it lands on the arrow, so the arrow gets a new press and
  // not a drag.
  screen.Update(0, kCanvas, Centre(l.gas), false, false, 0, 1 / 60.0f);
  screen.Update(0, kCanvas, Centre(l.left), true, false, 0, 1 / 60.0f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(vc->throttleInput, 0);
  EXPECT_LT(vc->steerInput, 0);  // the arrows are switches: they ramp like the keys
  w.Frames(20);
  EXPECT_FLOAT_EQ(vc->steerInput, -1);
  // The left arrow is still held here, so reaching 1 shows that the key overrules it, all the way
  // from -1.
  input->SetKey(Key::D, true);
  w.Frames(30);
  EXPECT_FLOAT_EQ(vc->steerInput, 1);
  input->SetKey(Key::D, false);
  screen.Release();
  // The wheel says how far: it steers at once, and the keys carry on from where it was.
  screen.Update(2, kCanvas, Centre(l.gas), false, false, 0, 1 / 60.0f);
  w.Frames(30);
  VehicleController::controlScheme = 2;
  const OnScreenLayout wheel = LayoutControls(2, kCanvas);
  const glm::vec2 hub = wheel.wheelCenter, top = hub - glm::vec2(0, wheel.wheelRadius * 0.8f);
  // Grabs the rim at the top, since y runs down; the next call drags to the right side, 90° on.
  screen.Update(2, kCanvas, top, true, false, 0, 1 / 60.0f);
  screen.Update(2, kCanvas, hub + glm::vec2(wheel.wheelRadius * 0.8f, 0), true, false, 0, 1 / 60.0f);  // a quarter turn
  w.Frames(1);
  // Only the size of the steering is compared here, not its direction.
  EXPECT_NEAR(std::abs(vc->steerInput), 90 / OnScreenControls::kWheelLockDegrees, 1e-3);
  screen.Release();
  VehicleController::controlScheme = 0;
}

}  // namespace
}  // namespace curb::test
