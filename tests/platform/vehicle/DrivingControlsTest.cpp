// On a desktop the on-screen arrows and pedals show while the player uses the pointer on the game and
// hide again after driving by the keys or a pad, in the real free-drive scene.
#include <gtest/gtest.h>

#include "platform/ui/GameUi.h"
#include "platform/ui/OnScreenControls.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/InputState.h"
#include "platform/window/WindowInput.h"
#include "support/GameWorld.h"

namespace curb::test {
namespace {

TEST(DrivingControlsOnDesktop, ShowWhileThePointerIsUsedAndHideAfterKeyOrPadDriving) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  InputState keys;
  w.engine.SetInput(std::make_unique<WindowInput>(keys));
  DrivingControls controls(w.engine);
  GameUi ui(w.engine);
  VehicleController::controlScheme = 0;
  const OnScreenLayout layout = LayoutControls(0, {1280, 720});
  const glm::vec2 gas = layout.gas.min + layout.gas.size * 0.5f;
  glm::vec2 mouse{600, 300};
  auto frame = [&](bool down = false) {
    PointerFrame f;
    f.mouse = mouse;
    f.down = down;
    f.padConnected = keys.padConnected;
    f.stickX = keys.padConnected ? keys.Axis(PadAxis::LeftX) : 0.0f;
    ui.Pointer(f);
    w.Frames(1);
    keys.BeginFrame();
  };
  ASSERT_TRUE(DrivingControlsShown(w.engine));
  frame();
  frame();
  EXPECT_FALSE(controls.visible()) << "nobody has used the pointer yet";
  mouse += glm::vec2(40, 10);  // the mouse moves over the game
  frame();
  EXPECT_TRUE(controls.visible());
  keys.keysDown[size_t(RawKey::Up)] = true;  // driving by the keys
  frame();
  EXPECT_FALSE(controls.visible());
  frame();
  EXPECT_FALSE(controls.visible()) << "the still pointer does not bring them back";
  keys.keysDown[size_t(RawKey::Up)] = false;
  mouse = gas;  // a press on the gas pedal shows them and presses it at once
  frame(true);
  EXPECT_TRUE(controls.visible());
  EXPECT_TRUE(OnScreenControls::Shared().gasHeld());
  frame(false);
  keys.padConnected = true;  // a gamepad's stick steers
  keys.padAxes[size_t(PadAxis::LeftX)] = 0.8f;
  frame();
  EXPECT_FALSE(controls.visible());
  keys.padConnected = false;
}

}  // namespace
}  // namespace curb::test
