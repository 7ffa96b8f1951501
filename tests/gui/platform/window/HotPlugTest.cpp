// A gamepad plugged in and pulled out mid-game (SDL's virtual joystick standing in for the device):
// the window opens it as it arrives, it drives the car through the window's input, and once it is
// gone the keyboard drives on.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/ComponentCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(HotPlug, AGamepadAddedAndRemovedMidGameKeepsTheCarDriving) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  // Other tests' windows share the display and may hold the focus; SDL drops the pad's events of an
  // unfocused window by default, which is not what this test is about.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::string why;
  auto window = Window::Open("hot-plug", 640, 360, &why);
  ASSERT_TRUE(window) << why;
  RegisterAllComponents();
  TempDir dir;
  Engine engine(EngineConfig{CURB_TEST_ASSETS, dir.path()});
  engine.SetPrefs(PrefsStore::OpenInMemory());
  engine.prefs().SetInt("ModeSelection", 2);
  PhysicsSystem physics(engine);
  InputState input;
  engine.SetInput(std::make_unique<WindowInput>(input));
  DrivingInput::suppressed = false;
  ASSERT_TRUE(engine.LoadSceneNow("FreeWorldScene"));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents(input);
      engine.RunFrame(1.0 / 60.0);
    }
  };
  // Device events come through the event queue; on a busy machine they may take a few frames.
  auto until = [&](auto done) {
    for (int i = 0; i < 120 && !done(); ++i) frames(1);
    return done();
  };
  frames(200);
  VehicleController* car = VehicleController::current;
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(input.padConnected);

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  ASSERT_TRUE(until([&] { return input.padConnected; })) << "the added gamepad was not opened";
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  EXPECT_TRUE(until([&] { return car->throttleInput == 1.0f; })) << "the gamepad's A does not drive";
  frames(60);
  EXPECT_GT(car->speedKmh(), 5.0f);

  SDL_JoystickDetachVirtual(device);
  EXPECT_TRUE(until([&] { return !input.padConnected; }));
  EXPECT_EQ(car->throttleInput, 0.0f);  // nothing held any more
  input.keysDown[size_t(RawKey::Up)] = true;  // the keyboard takes over
  frames(3);
  EXPECT_EQ(car->throttleInput, 1.0f);
  DrivingInput::suppressed = false;
}

}  // namespace
}  // namespace curb::test
