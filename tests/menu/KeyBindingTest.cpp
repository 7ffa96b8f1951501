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
#include "menu/KeyBindingScript.h"
#include "platform/ui/UiWidgets.h"
#include "state/PlayerSettings.h"
#include "support/GameWorld.h"
#include "support/KeyboardPlayer.h"

namespace curb {
namespace {

using test::GameWorld;
using test::KeyboardPlayer;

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

// A player with a keyboard only: Escape, Tab and Enter reach the key screen, and every driving and
// panel action takes its new key there, Enter and Escape included; the rebound Confirm presses and
// the rebound Back goes back from then on.
TEST(RebindByKeyboard, EveryDrivingAndPanelKeyConfirmAndBackToo) {
  KeyBindings::Shared().Reset();
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  KeyboardPlayer p(w);
  p.Frames(200);
  p.Tap(RawKey::Escape);
  ASSERT_EQ(TopModal()->gameObject().path(), "/Canvas/LevelPasuePanel");
  ASSERT_TRUE(p.FocusOn("/Canvas/LevelPasuePanel/Settings"));
  p.Tap(RawKey::Enter);
  ASSERT_TRUE(p.FocusOn("/Canvas/SettingsPanel/Keys"));
  p.Tap(RawKey::Enter);
  ASSERT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");

  struct Case {
    Action action;
    RawKey key;
  };
  // In Action order; Throttle takes Enter while Enter still confirms (they are never used together).
  const Case cases[] = {{Action::Throttle, RawKey::Enter}, {Action::Reverse, RawKey::K}, {Action::SteerLeft, RawKey::J},
                        {Action::SteerRight, RawKey::L},   {Action::Brake, RawKey::B},   {Action::Back, RawKey::Q},
                        {Action::Confirm, RawKey::F},      {Action::Previous, RawKey::U}, {Action::Next, RawKey::O},
                        {Action::ParkView, RawKey::V}};
  for (const Case& c : cases) {
    const std::string name = KeyBindings::Name(c.action);
    SCOPED_TRACE(name);
    const int row = int(c.action);
    ASSERT_TRUE(p.FocusOn("/Canvas/KeysPanel/Row" + std::to_string(row) + "/Key"));
    p.Tap(KeyBindings::Shared().Get(Action::Confirm).key);
    EXPECT_EQ(p.focused()->label, "...");
    p.Tap(c.key);
    EXPECT_EQ(KeyBindings::Shared().Get(c.action).key, c.key);
    EXPECT_EQ(w.Pref("Key" + name), int(c.key));
    EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  }
  // Q is Back now and F confirms; Escape does nothing.
  p.Tap(RawKey::Escape);
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  p.Tap(RawKey::Q);
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/SettingsPanel");
  ASSERT_TRUE(p.FocusOn("/Canvas/SettingsPanel/Keys"));
  p.Tap(RawKey::F);
  ASSERT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  // Escape is a key like any other while the screen waits: Back takes it back.
  ASSERT_TRUE(p.FocusOn("/Canvas/KeysPanel/Row5/Key"));
  p.Tap(RawKey::F);
  p.Tap(RawKey::Escape);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Back).key, RawKey::Escape);
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  // Next takes Previous's U: the two swap, so neither is left without a key.
  ASSERT_TRUE(p.FocusOn("/Canvas/KeysPanel/Row8/Key"));
  p.Tap(RawKey::F);
  p.Tap(RawKey::U);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Next).key, RawKey::U);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Previous).key, RawKey::O);
  EXPECT_EQ(w.Pref("KeyPrevious"), int(RawKey::O));
  // A wait with no key ends after its time and changes nothing.
  ASSERT_TRUE(p.FocusOn("/Canvas/KeysPanel/Row2/Key"));
  p.Tap(RawKey::F);
  p.Frames(int(KeyBindingScript::kWaitSeconds * 60) + 10);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::SteerLeft).key, RawKey::J);
  EXPECT_EQ(p.focused()->label, "J");
  p.Tap(RawKey::Escape);
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/SettingsPanel");
  p.Tap(RawKey::Escape);
  p.Tap(RawKey::Escape);
  EXPECT_EQ(TopModal(), nullptr);
  EXPECT_EQ(w.engine.timeScale(), 1.0f);
  // And drive: Enter is the throttle now, the up arrow no longer.
  p.keys.keysDown[size_t(RawKey::Enter)] = true;
  p.Frames(2);
  EXPECT_EQ(w.vehicle().throttleInput, 1.0f);
  p.keys.keysDown[size_t(RawKey::Enter)] = false;
  p.keys.keysDown[size_t(RawKey::Up)] = true;
  p.Frames(2);
  EXPECT_EQ(w.vehicle().throttleInput, 0.0f);
  p.keys.keysDown[size_t(RawKey::Up)] = false;
  KeyBindings::Shared().Reset();
}

// While it waits for a gamepad button, a key ends the wait unchanged (and is not taken as Back).
TEST(RebindByKeyboard, AKeyEndsTheWaitForAGamepadButton) {
  KeyBindings::Shared().Reset();
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  KeyboardPlayer p(w);
  p.keys.padConnected = true;
  p.Frames(200);
  p.Tap(RawKey::Escape);
  ASSERT_TRUE(p.FocusOn("/Canvas/LevelPasuePanel/Settings"));
  p.Tap(RawKey::Enter);
  ASSERT_TRUE(p.FocusOn("/Canvas/SettingsPanel/Keys"));
  p.Tap(RawKey::Enter);
  ASSERT_TRUE(p.FocusOn("/Canvas/KeysPanel/Row6/Pad"));
  p.Tap(RawKey::Enter);
  EXPECT_EQ(p.focused()->label, "...");
  p.Tap(RawKey::Escape);
  EXPECT_EQ(p.focused()->label, "A");
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/KeysPanel");
  p.Tap(RawKey::Enter);
  p.TapPad(PadButton::Y);
  EXPECT_EQ(KeyBindings::Shared().Get(Action::Confirm).pad, PadButton::Y);
  EXPECT_EQ(w.Pref("PadConfirm"), int(PadButton::Y) + 1);
  KeyBindings::Shared().Reset();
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
