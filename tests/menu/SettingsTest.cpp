// The settings screen on the real menu scene: every row changes what it names at once, saves it under
// its own key, and the saved value is what the next launch applies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menu/MenuWorld.h"
#include "menu/SettingsScript.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayerSettings.h"

namespace curb {
namespace {

using test::MenuWorld;

constexpr const char* kPanel = "/Canvas/SettingsPanel";

void OpenSettings(MenuWorld& w) {
  ASSERT_TRUE(w.Press("OptionBTN"));
  ASSERT_TRUE(w.Press("Open"));
  ASSERT_TRUE(w.Shown(kPanel));
  ASSERT_EQ(TopModal(), w.engine().Find(kPanel)->GetComponent<UiModal>());
}

// The music channel's loudness: its volume in the scene times the Music group's gain.
float MusicGain(MenuWorld& w) {
  for (const AudioEvent& e : w.audio().events())
    if (e.kind == AudioEvent::Kind::Create && e.clip == "music") return w.audio().Gain(e.channel);
  ADD_FAILURE() << "no music channel";
  return -1;
}

struct Case {
  const char* what;
  int row;
  int presses;  // of Next; negative: of Previous
  const char* key;
  int saved;
  const char* shown;
  std::function<void(MenuWorld&)> applied;  // checks the effect in an engine with the setting applied
};

const Case kCases[] = {
    {"master volume down", SettingsScript::kMaster, -3, "MasterVolume", 70, "70%",
     [](MenuWorld& w) { EXPECT_NEAR(MusicGain(w), 0.45f * 0.7f, 1e-4); }},
    {"music down", SettingsScript::kMusic, -5, "MusicVolume", 50, "50%",
     [](MenuWorld& w) { EXPECT_NEAR(MusicGain(w), 0.45f * 0.5f, 1e-4); }},
    {"effects at the bottom", SettingsScript::kEffects, -12, "EffectsVolume", 0, "0%",
     [](MenuWorld& w) { EXPECT_NEAR(MusicGain(w), 0.45f, 1e-4); }},
    {"fullscreen", SettingsScript::kDisplay, 1, "Fullscreen", 1, "Fullscreen",
     [](MenuWorld& w) { EXPECT_TRUE(w.engine().display().fullscreen); }},
    {"window size", SettingsScript::kWindowSize, 2, "WindowSize", 2, "1920 x 1080",
     [](MenuWorld& w) { EXPECT_EQ(w.engine().display().windowSize, glm::ivec2(1920, 1080)); }},
    {"render scale", SettingsScript::kRenderScale, -1, "RenderScale", 75, "75%",
     [](MenuWorld& w) { EXPECT_FLOAT_EQ(w.engine().display().renderScale, 0.75f); }},
    {"vsync off", SettingsScript::kVsync, 1, "Vsync", 0, "Off",
     [](MenuWorld& w) { EXPECT_FALSE(w.engine().display().vsync); }},
    {"graphics round to Low", SettingsScript::kQuality, 3, "GraphicsQuality", 1, "Low",
     [](MenuWorld& w) { EXPECT_EQ(w.engine().qualityLevel(), 1); }},
    {"steering wheel", SettingsScript::kControls, 2, "ControlScheme", 2, "Steering wheel",
     [](MenuWorld&) { EXPECT_EQ(VehicleController::controlScheme, 2); }},
    {"large text", SettingsScript::kTextScale, 3, "TextScale", 150, "150%",
     [](MenuWorld& w) { EXPECT_FLOAT_EQ(w.engine().display().textScale, 1.5f); }},
    {"high contrast", SettingsScript::kHighContrast, 1, "HighContrast", 1, "On",
     [](MenuWorld& w) { EXPECT_TRUE(w.engine().display().highContrast); }},
    {"reduced motion", SettingsScript::kReducedMotion, -1, "ReducedMotion", 1, "On",
     [](MenuWorld& w) { EXPECT_TRUE(w.engine().display().reducedMotion); }},
    {"gentle steering", SettingsScript::kSteering, -4, "SteerSensitivity", 60, "60%",
     [](MenuWorld& w) { EXPECT_FLOAT_EQ(w.engine().display().steerSensitivity, 0.6f); }},
};

TEST(Settings, EachChoiceIsAppliedSavedUnderItsOwnKeyAndSurvivesARelaunch) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VehicleController::controlScheme = 0;
    MenuWorld w;
    OpenSettings(w);
    for (int i = 0; i < std::abs(c.presses); ++i)
      ASSERT_TRUE(w.Press(c.presses > 0 ? "Next" : "Previous", c.row));
    EXPECT_EQ(w.Pref(c.key, -100), c.saved);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/Row" + std::to_string(c.row) + "/Value"), c.shown);
    c.applied(w);

    VehicleController::controlScheme = 0;
    w.Relaunch();
    ApplyPlayerSettings(w.engine(), PlayerSettings::Load(w.engine().prefs()));  // as the program's start-up does
    w.Frames(1);
    EXPECT_EQ(w.Pref(c.key, -100), c.saved);
    c.applied(w);
    OpenSettings(w);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/Row" + std::to_string(c.row) + "/Value"), c.shown);
  }
  VehicleController::controlScheme = 0;
}

TEST(Settings, EscapeClosesTheScreenBackToOptionsAndOutOfRangeValuesReadAsTheNearest) {
  MenuWorld w;
  OpenSettings(w);
  ASSERT_TRUE(PressBack());
  EXPECT_FALSE(w.Shown(kPanel));
  EXPECT_TRUE(w.Shown("/Canvas/OptionPanel"));
  ASSERT_TRUE(PressBack());
  EXPECT_TRUE(w.Shown("/Canvas/MainMenuPanel"));

  w.engine().prefs().SetInt("MasterVolume", 900);
  w.engine().prefs().SetInt("WindowSize", -4);
  w.engine().prefs().SetInt("RenderScale", 3);
  const PlayerSettings s = PlayerSettings::Load(w.engine().prefs());
  EXPECT_EQ(s.masterVolume, 100);
  EXPECT_EQ(s.windowSize, 0);
  EXPECT_EQ(s.renderScale, 50);
}

}  // namespace
}  // namespace curb
