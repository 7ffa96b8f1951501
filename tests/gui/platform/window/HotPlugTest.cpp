// A gamepad plugged in and pulled out mid-game (SDL's virtual joystick standing in for the device):
// the window opens it as it arrives, it drives the car through the window's input, and once it is
// gone the keyboard drives on. A pad SDL cannot map by itself drives once the data folder's
// gamecontrollerdb.txt has a line for it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/Window.h"
#include "platform/window/WindowInput.h"
#include "support/TestWorld.h"
#include "support/VirtualPad.h"

namespace curb::test {
namespace {

// Free drive over the data folder `dir`, in the game's window or headless.
RuntimeConfig FreeDrive(const TempDir& dir, bool window) {
  RuntimeConfig c;
  c.assetsDir = CURB_TEST_ASSETS;
  c.dataDir = dir.path();
  c.window = window;
  c.prefs = {{"ModeSelection", 2}};
  return c;
}

TEST(HotPlug, AGamepadAddedAndRemovedMidGameKeepsTheCarDriving) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  // Other tests' windows share the display and may hold the focus; SDL drops the pad's events of an
  // unfocused window by default, which is not what this test is about.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::string why;
  auto window = Window::Open("hot-plug", 640, 360, &why);
  ASSERT_TRUE(window) << why;
  TempDir dir;
  // The headless game under a bare window of its own, whose input it reads.
  auto runtime = Runtime::Create(FreeDrive(dir, false));
  Engine& engine = runtime->engine();
  InputState input;
  engine.SetInput(std::make_unique<WindowInput>(input));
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
}

TEST(HotPlug, APadKnownOnlyFromTheDataFoldersMappingFileDrives) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int device = AttachPlainPad(0x0c0c);
  ASSERT_GE(device, 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(device));
  const std::string guid = GuidOf(device);

  TempDir dir;
  dir.Write("gamecontrollerdb.txt", guid + ",Unknown Pad,a:b4,b:b5,x:b0,y:b1,leftx:a0,lefty:a1,platform:" +
                                        SDL_GetPlatform() + ",\n");
  std::string why;
  auto runtime = Runtime::Create(FreeDrive(dir, true), &why);
  ASSERT_TRUE(runtime) << why;
  Engine& engine = runtime->engine();
  ASSERT_TRUE(engine.LoadSceneNow("FreeWorldScene"));
  auto frames = [&](int n) { runtime->Frames(n); };
  frames(30);
  VehicleController* car = VehicleController::current;
  ASSERT_NE(car, nullptr);
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, 4, SDL_PRESSED);  // A on this pad, by the file's line
  for (int i = 0; i < 120 && car->throttleInput != 1.0f; ++i) frames(1);
  EXPECT_EQ(car->throttleInput, 1.0f) << "the mapped pad's A does not drive";
  SDL_JoystickSetVirtualButton(stick, 4, SDL_RELEASED);
  runtime.reset();
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace curb::test
