// The settings screen on the real menu scene: every row changes what it names at once, saves it under
// its own key, and the saved value is what the next launch applies.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "menu/MenuWorld.h"
#include "menu/SettingsScript.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayerSettings.h"
#include "state/SettingsTable.h"

namespace curb {
namespace {

using test::MenuWorld;

constexpr const char* kPanel = "/Canvas/SettingsPanel";

// Goes the player's way: OptionBTN brings up the options, and Open there leads to the settings.
// The last check wants the settings panel's own modal on top, since PressBack and the keys act on
// the top one.
void OpenSettings(MenuWorld& w) {
  ASSERT_TRUE(w.Press("OptionBTN"));
  ASSERT_TRUE(w.Press("Open"));
  ASSERT_TRUE(w.Shown(kPanel));
  ASSERT_EQ(TopModal(), w.engine().Find(kPanel)->GetComponent<UiModal>());
}

// The music channel's loudness: its volume in the scene times the Music group's gain.
float MusicGain(MenuWorld& w) {
  // The channel is found through the event that created it, so this works only while that event is
  // still in the device's list.
  for (const AudioEvent& e : w.audio().events())
    if (e.kind == AudioEvent::Kind::Create && e.clip == "music") return w.audio().Gain(e.channel);
  ADD_FAILURE() << "no music channel";
  // No expected gain is negative, so the caller's comparison fails as well.
  return -1;
}

// One setting changed through its row. The pair key and saved is what the store must hold, shown
// is the text of the row's Value, and applied looks at the running game. All of them are checked
// twice, after the presses and again after a relaunch.
struct Case {
  const char* what;
  int row;
  int presses;  // of Next; negative: of Previous
  const char* key;
  int saved;
  const char* shown;
  std::function<void(MenuWorld&)> applied;  // checks the effect in an engine with the setting applied
};

// The volumes start at 100% and move by ten: three presses of Previous leave 70, and the music, at
// 0.45 in the scene, sounds at 0.45 * 0.7 = 0.315. Twelve presses on the effects row go past the
// end and stay at 0; the music gain must still be 0.45, as that row has no say over music. The
// graphics row comes round instead of stopping, and a row with two values changes with either
// button.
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
    // controlScheme is static and outlives each MenuWorld, so the steering wheel case would
    // otherwise leak into the cases after it.
    VehicleController::controlScheme = 0;
    MenuWorld w;
    OpenSettings(w);
    // Each row has its own Next and Previous, so the row number goes along as the argument to pick
    // the right one.
    for (int i = 0; i < std::abs(c.presses); ++i)
      ASSERT_TRUE(w.Press(c.presses > 0 ? "Next" : "Previous", c.row));
    // No case saves -100, so a missing key fails here. With a fallback of 0 the cases that save 0,
    // effects and vsync, would pass without anything stored.
    EXPECT_EQ(w.Pref(c.key, -100), c.saved);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/Row" + std::to_string(c.row) + "/Value"), c.shown);
    c.applied(w);

    // Cleared before the relaunch, so that a scheme of 2 found afterwards can only have come from
    // the store.
    VehicleController::controlScheme = 0;
    w.Relaunch();
    // MenuWorld::Start makes no such call, so the test has to make it before checking the effect
    // again.
    ApplyPlayerSettings(w.engine(), PlayerSettings::Load(w.engine().prefs()));  // as the program's start-up does
    w.Frames(1);
    EXPECT_EQ(w.Pref(c.key, -100), c.saved);
    c.applied(w);
    OpenSettings(w);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/Row" + std::to_string(c.row) + "/Value"), c.shown);
  }
  // Leaves the static at 0 for the tests that run after this one in the same process.
  VehicleController::controlScheme = 0;
}

TEST(Settings, EscapeClosesTheScreenBackToOptionsAndOutOfRangeValuesReadAsTheNearest) {
  MenuWorld w;
  OpenSettings(w);
  // Each PressBack closes one screen: settings to options, then options to the main menu.
  ASSERT_TRUE(PressBack());
  EXPECT_FALSE(w.Shown(kPanel));
  EXPECT_TRUE(w.Shown("/Canvas/OptionPanel"));
  ASSERT_TRUE(PressBack());
  EXPECT_TRUE(w.Shown("/Canvas/MainMenuPanel"));

  // Written straight to the store, past the screen, whose buttons would not produce such values.
  // Load brings each to the nearest end of its range: 900 to 100, -4 to 0 and 3 to 50.
  w.engine().prefs().SetInt("MasterVolume", 900);
  w.engine().prefs().SetInt("WindowSize", -4);
  w.engine().prefs().SetInt("RenderScale", 3);
  const PlayerSettings s = PlayerSettings::Load(w.engine().prefs());
  EXPECT_EQ(s.masterVolume, 100);
  EXPECT_EQ(s.windowSize, 0);
  EXPECT_EQ(s.renderScale, 50);
}

// A level the screen does not offer (given for the run) steps to the next offered one each way.
TEST(Settings, AGraphicsLevelOffTheListStepsToTheNearestOfferedOne) {
  struct Case {
    const char* level;  // in force for the run
    int presses;
    int saved;
    // Level 4 lies between High (3) and Ultra (5), so each direction has a neighbour. Level 0 lies
    // below Low (1): Next takes Low, and Previous comes round to Ultra.
    const char* shown;
  } cases[] = {{"4", 1, 5, "Ultra"}, {"4", -1, 3, "High"}, {"0", 1, 1, "Low"}, {"0", -1, 5, "Ultra"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + (c.presses > 0 ? " next" : " previous"));
    test::MenuWorldOptions options;
    options.settings = {{std::string(kQualityForTheRun), c.level}};
    MenuWorld w(options);
    OpenSettings(w);
    const std::string value = std::string(kPanel) + "/Row" + std::to_string(SettingsScript::kQuality) + "/Value";
    // A level without a name in the list is shown by its number.
    EXPECT_EQ(w.Text(value), std::string("Level ") + c.level);
    ASSERT_TRUE(w.Press(c.presses > 0 ? "Next" : "Previous", SettingsScript::kQuality));
    EXPECT_EQ(w.Pref("GraphicsQuality", -100), c.saved);
    EXPECT_EQ(w.Text(value), c.shown);
    EXPECT_EQ(w.engine().qualityLevel(), c.saved);
  }
}

// Returns a copy of the first child with that name. An object without children counts as having
// none, and a miss is recorded as a failure and gives an empty object, so a nested call can still
// run and report its own miss.
nlohmann::json Child(const nlohmann::json& object, const std::string& name) {
  for (const nlohmann::json& c : object.value("children", nlohmann::json::array()))
    if (c.value("name", "") == name) return c;
  ADD_FAILURE() << "no " << name << " under " << object.value("name", "?");
  return nlohmann::json::object();
}

// The generated screens (tools/scenegen/settings.py) have the table's labelled rows, in its order, and a
// value for each: a stale scene fails here.
TEST(Settings, BothScenesShowTheTablesLabelledRowsInOrder) {
  std::vector<std::string> labels;
  // A row without a label has no line on the screen, so it is left out and does not use up a row
  // number.
  for (const setting::Row& row : setting::kRows)
    if (!row.label.empty()) labels.emplace_back(row.label);
  ASSERT_EQ(int(labels.size()), SettingsScript::kRows);
  for (const char* scene : {"MainMenuScene", "FreeWorldScene"}) {
    SCOPED_TRACE(scene);
    std::ifstream in(std::string(CURB_TEST_ASSETS) + "/scenes/" + scene + ".json");
    const nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json canvas;
    for (const nlohmann::json& o : doc["objects"])
      if (o.value("name", "") == "Canvas") canvas = o;
    const nlohmann::json panel = Child(canvas, "SettingsPanel");
    std::vector<std::string> shown;
    // RowN in the scene must carry the Nth label of the table, counted from 0, so a swapped pair
    // fails even when all labels are present.
    for (size_t i = 0; i < labels.size(); ++i)
      shown.push_back(Child(Child(panel, "Row" + std::to_string(i)), "Label")["components"][0].value("text", ""));
    EXPECT_EQ(shown, labels);
    EXPECT_EQ(panel["children"].size(), labels.size() + 3) << "the title, the rows, Back and Keys";
    for (const nlohmann::json& c : panel["components"])
      if (c.value("type", "") == "SettingsScript") {
        // The script needs one Value entry for each row.
        EXPECT_EQ(c["Values"].size(), labels.size());
      }
  }
}

}  // namespace
}  // namespace curb
