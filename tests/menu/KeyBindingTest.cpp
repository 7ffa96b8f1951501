// Rebinding on the real gameplay scene, from the pause panel's settings: the key screen takes the
// next key or gamepad button, saves it under the action's own key, and the new key drives the car
// while the old one no longer does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/Track.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/KeyBindings.h"
#include "platform/window/WindowInput.h"
#include "state/PlayerSettings.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

struct RebindWorld : ::testing::Test {
  GameWorld w;
  InputState keys;  // what the window would have seen this frame
  void SetUp() override {
    KeyBindings::Shared().Reset();
    w.engine.SetInput(std::make_unique<WindowInput>(keys));
    DrivingInput::suppressed = false;  // here the keys drive, as in the window
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
    w.Frames(200);  // past the start panel, standing
  }
  void TearDown() override { KeyBindings::Shared().Reset(); }
  void Tap(RawKey k) {
    keys.keysPressed[size_t(k)] = keys.keysDown[size_t(k)] = true;
    w.Frames(1);
    keys.keysPressed[size_t(k)] = keys.keysDown[size_t(k)] = false;
    w.Frames(1);
  }
  void TapPad(PadButton b) {
    keys.padPressed[size_t(b)] = true;
    w.Frames(1);
    keys.padPressed[size_t(b)] = false;
    w.Frames(1);
  }
  void OpenKeys() {
    ASSERT_TRUE(w.Press("PauseButton"));
    ASSERT_TRUE(w.Press("Open"));  // Settings on the pause panel
    ASSERT_TRUE(w.Press("Open"));  // Keys on the settings screen
    ASSERT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  }
  void CloseAll() {
    while (TopModal()) ASSERT_TRUE(PressBack());
    ASSERT_EQ(w.engine.timeScale(), 1.0f);
  }
  float ThrottleWhileHolding(RawKey k) {
    keys.keysDown[size_t(k)] = true;
    w.Frames(2);
    const float t = w.vehicle().throttleInput;
    keys.keysDown[size_t(k)] = false;
    w.Frames(1);
    return t;
  }
};

TEST_F(RebindWorld, AReboundKeyDrivesTheCarAndTheOldOneNoLonger) {
  OpenKeys();
  ASSERT_TRUE(PressButton(w.engine, "Rebind", 0));  // Throttle's key
  Tap(RawKey::I);
  EXPECT_EQ(w.Pref("KeyThrottle"), int(RawKey::I));
  CloseAll();

  EXPECT_EQ(ThrottleWhileHolding(RawKey::I), 1.0f);
  EXPECT_EQ(ThrottleWhileHolding(RawKey::Up), 0.0f);
  EXPECT_EQ(ThrottleWhileHolding(RawKey::W), 1.0f);  // the fixed alternate stays
  keys.keysDown[size_t(RawKey::I)] = true;
  w.Frames(90);
  EXPECT_GT(w.vehicle().speedKmh(), 5.0f);

  // The next launch reads the same binding.
  KeyBindings relaunched;
  LoadBindings(w.engine.prefs(), relaunched);
  EXPECT_EQ(relaunched.Get(Action::Throttle).key, RawKey::I);
  EXPECT_EQ(relaunched.Get(Action::Reverse).key, RawKey::Down);
}

TEST_F(RebindWorld, AReboundGamepadButtonDrivesAndDefaultsPutEverythingBack) {
  keys.padConnected = true;
  OpenKeys();
  ASSERT_TRUE(PressButton(w.engine, "Rebind", 1));  // Throttle's gamepad button
  TapPad(PadButton::Y);
  EXPECT_EQ(w.Pref("PadThrottle"), int(PadButton::Y) + 1);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Throttle).pad, PadButton::Y);
  CloseAll();
  keys.padDown[size_t(PadButton::Y)] = true;
  w.Frames(2);
  EXPECT_EQ(w.vehicle().throttleInput, 1.0f);
  keys.padDown[size_t(PadButton::Y)] = false;

  OpenKeys();
  ASSERT_TRUE(w.Press("ResetAll"));
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Throttle).pad, PadButton::A);
  KeyBindings relaunched;
  relaunched.SetPad(Action::Throttle, PadButton::Y);
  LoadBindings(w.engine.prefs(), relaunched);
  EXPECT_EQ(relaunched.Get(Action::Throttle).pad, PadButton::A);
}

TEST_F(RebindWorld, SteeringSensitivityScalesTheKeyboardSteering) {
  for (float sensitivity : {0.6f, 1.0f, 1.5f}) {
    SCOPED_TRACE(sensitivity);
    w.engine.display().steerSensitivity = sensitivity;
    keys.keysDown[size_t(RawKey::Right)] = true;
    w.Frames(2);
    EXPECT_FLOAT_EQ(w.vehicle().steerInput, std::min(sensitivity, 1.0f));
    keys.keysDown[size_t(RawKey::Right)] = false;
    w.Frames(1);
  }
}

TEST(KeyBindings, DamagedSavedBindingsReadAsTheDefaults) {
  auto prefs = PrefsStore::OpenInMemory();
  prefs->SetInt("KeyThrottle", 9999);
  prefs->SetInt("KeyBrake", -3);
  prefs->SetInt("PadBack", 77);
  KeyBindings k;
  LoadBindings(*prefs, k);
  EXPECT_EQ(k.Get(Action::Throttle).key, RawKey::Up);
  EXPECT_EQ(k.Get(Action::Brake).key, RawKey::Space);
  EXPECT_EQ(k.Get(Action::Back).pad, PadButton::Start);
}

}  // namespace
}  // namespace curb
