// The menu's panel states: every (state, action) pair of the menu, played on the real scene through
// its buttons, with the panels shown afterwards, the saved keys written, and the sounds, interstitials
// and banner resets asked for.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "menu/MainMenuManagerScript.h"
#include "menu/MenuWorld.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "promo/IAS_Manager.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

using test::MenuWorld;

// The states a case in the table starts from or ends in. Level0 to Level2 and Loading0 to Loading2
// carry the number passed to "ModeSelection", so Level1 is the stunt panel. Quit shows the same
// objects as Exit and is told apart only by the engine's quit request.
enum class State { Main, Garage, ModeSel, Level0, Level1, Level2, Options, Exit, Loading0, Loading1, Loading2, Quit };

const char* Name(State s) {
  // Indexed by the enumerator's value, so the order must match State: Level1 is 4 and picks the
  // fifth name. A state added or moved there needs the same change here.
  static const char* names[] = {"Main",    "Garage",  "ModeSel", "Level0",   "Level1",   "Level2",
                                "Options", "Exit",    "Loading0", "Loading1", "Loading2", "Quit"};
  return names[static_cast<int>(s)];
}

struct Press {
  const char* op;
  // -1 goes with the buttons that take no number; 0 cannot stand for that, since it is a real mode
  // and level.
  int arg = -1;
};

// What is shown in each state, among the objects the menu moves.
std::set<std::string> ShownIn(State s) {
  const std::set<std::string> main = {"/Canvas/MainMenuPanel", "/MainMenuCamera", "/MainMenuCar"};
  const std::set<std::string> garage = {"/Garage", "/GarageCamera"};
  // Takes the base set by value, so each call extends its own copy and the shared sets stay as
  // they are.
  auto with = [](std::set<std::string> base, std::initializer_list<const char*> more) {
    for (const char* m : more) base.insert(m);
    return base;
  };
  switch (s) {
    case State::Main: return main;
    case State::Garage: return with(garage, {"/Canvas/CarSelectionPanel"});
    case State::ModeSel: return with(garage, {"/Canvas/ModeSelectionPanel"});
    // A level panel opens over the mode panel, which stays shown beneath it; the same holds for
    // the three modes.
    case State::Level0: return with(garage, {"/Canvas/ModeSelectionPanel", "/Canvas/ParkingPanel"});
    case State::Level1: return with(garage, {"/Canvas/ModeSelectionPanel", "/Canvas/StuntPanel"});
    case State::Level2: return with(garage, {"/Canvas/ModeSelectionPanel", "/Canvas/FreeDrivePanel"});
    case State::Options: return {"/Canvas/OptionPanel", "/MainMenuCamera", "/MainMenuCar"};
    case State::Exit:
    case State::Quit: return {"/Canvas/ExitPanel", "/MainMenuCamera", "/MainMenuCar"};
    // The loading screen comes on top of whatever the level state shows, so the set is built from
    // that state: four paths for Level0, five for Loading0.
    case State::Loading0: return with(ShownIn(State::Level0), {"/Canvas/LoadingScreen"});
    case State::Loading1: return with(ShownIn(State::Level1), {"/Canvas/LoadingScreen"});
    case State::Loading2: return with(ShownIn(State::Level2), {"/Canvas/LoadingScreen"});
  }
  return {};
}

// The flow test looks at these paths alone. A path named in ShownIn but absent here could never be
// found shown and would fail its cases; a path listed here and not expected in a state must be
// hidden in it.
const char* kWatched[] = {"/Canvas/MainMenuPanel", "/Canvas/CarSelectionPanel", "/Canvas/ModeSelectionPanel",
                          "/Canvas/ParkingPanel",  "/Canvas/StuntPanel",        "/Canvas/FreeDrivePanel",
                          "/Canvas/OptionPanel",   "/Canvas/ExitPanel",         "/Canvas/LoadingScreen",
                          "/Garage",               "/MainMenuCamera",           "/GarageCamera",
                          "/MainMenuCar"};

// The presses that lead from a freshly started menu, which stands in Main, to the given state.
// They go through the real buttons, so they also write keys, play sounds and ask for ads on the
// way.
std::vector<Press> PathTo(State s) {
  switch (s) {
    case State::Main: return {};
    case State::Garage: return {{"StartBTN"}};
    case State::ModeSel: return {{"StartBTN"}, {"CarS"}};
    case State::Level0: return {{"StartBTN"}, {"CarS"}, {"ModeSelection", 0}};
    case State::Level1: return {{"StartBTN"}, {"CarS"}, {"ModeSelection", 1}};
    case State::Level2: return {{"StartBTN"}, {"CarS"}, {"ModeSelection", 2}};
    case State::Options: return {{"OptionBTN"}};
    case State::Exit: return {{"ExitBTN"}};
    // The loading states and Quit are only ever ends of a case, never starts. A case that began in
    // one would be reported here and then run from Main.
    default: ADD_FAILURE() << "no path to " << Name(s); return {};
  }
}

// Keys the menu's actions may write; each is set to a sentinel before the action.
const SavedKey kKeys[] = {keys::MainMenu, keys::ModeSelection, keys::ParkingLevel, keys::StuntLevels,
                          keys::FreeLevels, keys::parkingmode, keys::Cars, keys::FuelTank, keys::review};
// Differs from each value the table expects to be written, so a key that was written with 0 can be
// told from one that was not touched.
constexpr int kSentinel = 77;

struct Case {
  State from;
  Press action;
  State to;
  // Saved key name to the value expected after the action. A key of kKeys left out here must still
  // hold the sentinel, so an empty map means that none of them is written.
  std::map<std::string, int> writes;
  // The exact number of "click" plays caused by the action alone.
  int clicks;
  bool interstitial;
  bool bannerReset;
  bool musicStopped;
};

// One row per action, including those that stay in the same state. The "Rate_us" row expects 10
// and 5 in keys that held 77 just before, so the button must set these values and not add to what
// is saved.
const Case kCases[] = {
    {State::Main, {"StartBTN"}, State::Garage, {}, 1, true, true, false},
    {State::Main, {"OptionBTN"}, State::Options, {}, 1, false, true, false},
    {State::Main, {"ExitBTN"}, State::Exit, {}, 1, false, false, false},
    {State::Main, {"MoreGames"}, State::Main, {}, 1, false, false, false},
    {State::Main, {"Rate_us"}, State::Main, {{"FuelTank", 10}, {"review", 5}}, 0, false, false, false},
    {State::Garage, {"CarSelectionBack"}, State::Main, {}, 1, false, false, false},
    {State::Garage, {"CarS"}, State::ModeSel, {{"Cars", 0}}, 1, false, true, false},
    {State::ModeSel, {"ModeSelectionBack"}, State::Garage, {}, 1, false, false, false},
    {State::ModeSel, {"ModeSelection", 0}, State::Level0, {{"ModeSelection", 0}}, 1, true, false, false},
    {State::ModeSel, {"ModeSelection", 1}, State::Level1, {{"ModeSelection", 1}}, 1, true, false, false},
    {State::ModeSel, {"ModeSelection", 2}, State::Level2, {{"ModeSelection", 2}}, 1, true, false, false},
    {State::ModeSel, {"CallModeAd"}, State::ModeSel, {}, 0, true, false, false},
    {State::Level0, {"BackParkingPanel"}, State::ModeSel, {}, 1, false, false, false},
    {State::Level1, {"BackStuntPanel"}, State::ModeSel, {}, 1, false, false, false},
    {State::Level2, {"BackFreeWorldPanel"}, State::ModeSel, {}, 1, false, false, false},
    // The loading sequence's first step clicks too.
    {State::Level0, {"ParkingLevel", 0}, State::Loading0, {{"ParkingLevel", 0}, {"parkingmode", 1}}, 2, false, false,
     true},
    {State::Level1, {"StuntLevel", 0}, State::Loading1, {{"StuntLevels", 0}, {"parkingmode", 0}}, 2, false, false,
     true},
    {State::Level2, {"FreeLevels", 0}, State::Loading2, {{"FreeLevels", 0}, {"parkingmode", 0}}, 2, false, false,
     true},
    {State::Options, {"OptionBack"}, State::Main, {}, 1, false, true, false},
    {State::Options, {"SteeringWheelControl"}, State::Options, {}, 1, false, false, false},
    {State::Options, {"UltraGraphic"}, State::Options, {}, 1, false, false, false},
    {State::Exit, {"ExitNoBTN"}, State::Main, {}, 1, false, true, false},
    {State::Exit, {"ExitYesBTN"}, State::Quit, {}, 1, false, false, false},
};

TEST(MainMenuFlow, EveryStateAndActionOfTheMenu) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.from)) + " --" + c.action.op + "--> " + Name(c.to));
    // A new world for each case, so no case depends on the panels, keys or banners left by the one
    // before.
    MenuWorld w;
    for (const Press& p : PathTo(c.from)) ASSERT_TRUE(w.Press(p.op, p.arg)) << p.op;
    w.Frames(1);
    // A rebuild is refused while the banners are still coming, so let them arrive first.
    for (int i = 0; i < 120 && !IAS_Manager::Instance->Main_IASReady(); ++i) w.Frames(1);
    // The last check of the case reads "not ready" as a reset, which means something only if the
    // banners were ready before the press.
    ASSERT_TRUE(IAS_Manager::Instance->Main_IASReady());
    // Written after the path, because its presses write some of the same keys: "CarS" writes Cars
    // and "ModeSelection" the mode.
    for (const SavedKey& k : kKeys) Write(w.engine().prefs(), k, kSentinel);
    w.ClearSounds();
    // Starts after the path, so the interstitial that "StartBTN" asks for on the way is not
    // counted against the action.
    LogCapture log;

    // No frame runs between this press and the checks. A frame would end the banners' "not ready"
    // state and let a started load move on.
    ASSERT_TRUE(w.Press(c.action.op, c.action.arg));

    std::set<std::string> shown;
    for (const char* path : kWatched)
      if (w.Shown(path)) shown.insert(path);
    EXPECT_EQ(shown, ShownIn(c.to));
    EXPECT_EQ(w.engine().quitRequested(), c.to == State::Quit);
    for (const SavedKey& k : kKeys) {
      // For Garage with "CarS" the map holds Cars = 0, so Cars must read 0 and the other keys 77.
      auto it = c.writes.find(std::string(k.name));
      EXPECT_EQ(Read(w.engine().prefs(), k), it == c.writes.end() ? kSentinel : it->second) << k.name;
    }
    EXPECT_EQ(w.Plays("click"), c.clicks);
    EXPECT_EQ(w.Stops("music") > 0, c.musicStopped);
    EXPECT_EQ(log.Count("Interstitial"), c.interstitial ? 1 : 0);
    // A rebuild marks the main banners not ready until the end of the frame.
    EXPECT_EQ(!IAS_Manager::Instance->Main_IASReady(), c.bannerReset);
  }
}

// Every start of the menu, also on the way back from a level: music, one click, Medium quality,
// "MainMenu" = 1, time running, the screen kept awake.
TEST(MainMenuFlow, StartUpIsTheSameEveryVisitAndTheChosenQualityStays) {
  MenuWorld w;
  // The lambda captures this by reference, so changing it later changes what the next checkStart
  // expects.
  int quality = 2;  // Medium until the player chooses
  auto checkStart = [&] {
    EXPECT_EQ(w.Plays("click"), 1);
    EXPECT_EQ(w.Plays("music"), 1);
    EXPECT_EQ(w.engine().qualityLevel(), quality);
    EXPECT_EQ(w.Pref("MainMenu"), 1);
    EXPECT_EQ(w.engine().timeScale(), 1.0f);
    EXPECT_EQ(w.engine().sleepTimeout(), -1);
    GameObject* controller = w.engine().Find("/MainMenuManager");
    ASSERT_NE(controller, nullptr);
    // The static pointer must lead to the controller of the scene now loaded; after the reload
    // below, one left from the earlier visit would fail here.
    EXPECT_EQ(MainMenuManagerScript::instance, controller->GetComponent<MainMenuManagerScript>());
  };
  checkStart();
  // Leave things changed, as a level would, and come back.
  ASSERT_TRUE(w.Press("OptionBTN"));
  ASSERT_TRUE(w.Press("UltraGraphic"));
  EXPECT_EQ(w.engine().qualityLevel(), 5);
  // This and the next two values differ from what checkStart expects, so the second check passes
  // only if the start sets them again.
  Write(w.engine().prefs(), keys::MainMenu, 0);
  w.engine().SetTimeScale(0);
  w.engine().SetSleepTimeout(-2);
  // Drops the sounds of the first start and of the two presses; checkStart wants exactly one click
  // and one music play.
  w.ClearSounds();
  w.engine().LoadScene("MainMenuScene");
  w.Frames(2);
  quality = 5;
  checkStart();
  // The reloaded scene must also show the kept choice on its button, not just apply it.
  EXPECT_EQ(w.engine().Find("/Canvas/OptionPanel/UltraButton")->GetComponent<UiButton>()->sprite, "option_on");
  w.Relaunch();
  EXPECT_EQ(w.engine().qualityLevel(), 5);
}

TEST(MainMenuFlow, AQualityGivenForTheRunWinsOverTheSavedOneAndIsNotSaved) {
  test::MenuWorldOptions options;
  // Settings for the run are given as text. The saved 5 is put in afterwards and the scene loaded
  // again, so that this start meets both values: 1 must be in force while 5 stays saved.
  options.settings.emplace("quality", "1");
  MenuWorld w(options);
  w.engine().prefs().SetInt("GraphicsQuality", 5);
  w.engine().LoadScene("MainMenuScene");
  w.Frames(2);
  EXPECT_EQ(w.engine().qualityLevel(), 1);
  EXPECT_EQ(w.Pref("GraphicsQuality"), 5);
}

TEST(MainMenuFlow, OptionsSetTheSchemeTheQualityAndTheButtonLooks) {
  struct Case {
    const char* op;
    int scheme;    // -1: unchanged
    int quality;   // -1: unchanged
    const char* on;  // the one button with the "on" look in its row
  } cases[] = {
      {"SteeringWheelControl", 2, -1, "SteeringButton"}, {"ArrowControl", 0, -1, "ArrowButton"},
      {"GyroControl", 1, -1, "GyroButton"},              {"LowGraphic", -1, 1, "LowButton"},
      {"MediumGraphic", -1, 2, "MediumButton"},         {"HighGraphic", -1, 3, "HighButton"},
      {"UltraGraphic", -1, 5, "UltraButton"},
  };
  const std::vector<std::string> schemeRow = {"SteeringButton", "ArrowButton", "GyroButton"};
  const std::vector<std::string> qualityRow = {"LowButton", "MediumButton", "HighButton", "UltraButton"};
  MenuWorld w;
  ASSERT_TRUE(w.Press("OptionBTN"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // A value none of the buttons sets. After a graphics press it must still be 9, which shows
    // that the quality buttons leave the scheme alone.
    VehicleController::controlScheme = 9;
    const int quality = w.engine().qualityLevel();
    ASSERT_TRUE(w.Press(c.op));
    EXPECT_EQ(VehicleController::controlScheme, c.scheme < 0 ? 9 : c.scheme);
    EXPECT_EQ(w.engine().qualityLevel(), c.quality < 0 ? quality : c.quality);
    // Only the row of the pressed button is checked: exactly one button in it may have the "on"
    // look.
    const auto& row = c.scheme >= 0 ? schemeRow : qualityRow;
    for (const std::string& b : row) {
      auto* button = w.engine().Find("/Canvas/OptionPanel/" + b)->GetComponent<UiButton>();
      EXPECT_EQ(button->sprite, b == c.on ? "option_on" : "option_off") << b;
    }
  }
  // The scheme is static and outlives this world, so it is put back for the tests that run later
  // in the same process.
  VehicleController::controlScheme = 0;
}

// Every control the player can use in a state is on the 1280x720 screen and clear of the others.
TEST(MainMenuFlow, EveryShownButtonIsOnScreenAndClearOfTheOthers) {
  for (State s : {State::Main, State::Garage, State::ModeSel, State::Level0, State::Level1, State::Level2,
                  State::Options, State::Exit}) {
    SCOPED_TRACE(Name(s));
    MenuWorld w(test::FirstLaunch());
    ASSERT_TRUE(w.Press("Continue"));  // the consent panel of the first launch covers the menu until answered
    for (const Press& p : PathTo(s)) ASSERT_TRUE(w.Press(p.op, p.arg));
    w.Frames(1);
    // Buttons beneath a level panel's backdrop are covered, not usable.
    const char* top = s == State::Level0 ? "/Canvas/ParkingPanel"
                      : s == State::Level1 ? "/Canvas/StuntPanel"
                      : s == State::Level2 ? "/Canvas/FreeDrivePanel"
                                           : "/Canvas";
    std::vector<std::pair<std::string, UiRect>> buttons;
    w.engine().ForEachComponent([&](Component& c) {
      // Keeps the shown buttons whose path begins with `top`; rfind from position 0 matches only
      // at the start of the path.
      auto* b = dynamic_cast<UiButton*>(&c);
      if (b && b->gameObject().shown() && b->gameObject().path().rfind(top, 0) == 0)
        buttons.emplace_back(b->gameObject().path(), b->Rect());
    });
    // With no buttons found the loops below would check nothing and pass.
    EXPECT_GE(buttons.size(), 1u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const UiRect& r = buttons[i].second;
      // The edges belong to the screen: a button at x = 1180 and 100 wide ends at 1280 and passes.
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.min.x + r.size.x <= 1280 && r.min.y + r.size.y <= 720)
          << buttons[i].first;
      // Starting after i compares each pair once and never a button with itself.
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const UiRect& o = buttons[j].second;
        // Two rectangles are apart if a gap lies between them on either axis. Touching counts as
        // apart: one ending at x = 300 and another beginning there pass.
        const bool apart = r.min.x + r.size.x <= o.min.x || o.min.x + o.size.x <= r.min.x ||
                           r.min.y + r.size.y <= o.min.y || o.min.y + o.size.y <= r.min.y;
        EXPECT_TRUE(apart) << buttons[i].first << " overlaps " << buttons[j].first;
      }
    }
  }
}

TEST(MainMenuFlow, BackFromTheStuntPanelKeepsTheModePanelAndTheChoice) {
  MenuWorld w;
  for (Press p : {Press{"StartBTN"}, Press{"CarS"}, Press{"ModeSelection", 1}, Press{"BackStuntPanel"}})
    ASSERT_TRUE(w.Press(p.op, p.arg));
  EXPECT_TRUE(w.Shown("/Canvas/ModeSelectionPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/StuntPanel"));
  // Going back closes the panel but does not undo the mode written when it was opened.
  EXPECT_EQ(w.Pref("ModeSelection"), 1);
}

TEST(MainMenuFlow, AModeTheMenuHasNoPanelForIsIgnoredWithOneLine) {
  MenuWorld w;
  auto* menu = MainMenuManagerScript::instance;
  ASSERT_NE(menu, nullptr);
  // A known valid mode, so that writing 3 or -1, or falling back to 0, would show in the check
  // below.
  Write(w.engine().prefs(), keys::ModeSelection, 1);
  LogCapture log;
  // Called on the script directly, past the buttons, to hand it numbers outside 0 to 2.
  menu->ModeSelection(3);
  menu->ModeSelection(-1);
  EXPECT_EQ(w.Pref("ModeSelection"), 1);
  // Counts all captured lines, so each of the two calls may log one line and nothing else may log
  // meanwhile.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("ModeSelection(3)"));
}

}  // namespace
}  // namespace curb
