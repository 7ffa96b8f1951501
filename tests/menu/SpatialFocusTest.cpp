// The arrows on the real menu and gameplay panels: Up and Down go between rows, Left and Right along
// a row and stop at its ends, Tab keeps the reading order; the garage's Left and Right browse its cars;
// a button that cannot be used takes the focus and, pressed, says why instead of acting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/CarSelectionScript.h"
#include "menu/MenuWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/window/InputState.h"
#include "support/GameWorld.h"
#include "support/KeyboardPlayer.h"

namespace curb {
namespace {

using test::GameWorld;
using test::KeyboardPlayer;
using test::MenuWorld;

// One click for MenuWorld::Press; with arg left at -1 any button bound to op will do.
struct Press {
  const char* op;
  int arg = -1;
};

// U D L R: the arrows; T: Tab; S: Shift+Tab. The first key only shows where the focus is.
void Type(KeyboardPlayer& p, std::string_view keys) {
  // Any letter other than U, D, L and R taps Tab. Shift is down only while an S is tapped, so it
  // cannot turn a following T backwards.
  for (char k : keys) {
    const bool shift = k == 'S';
    p.keys.keysDown[size_t(RawKey::LeftShift)] = shift;
    p.Tap(k == 'U' ? RawKey::Up : k == 'D' ? RawKey::Down : k == 'L' ? RawKey::Left : k == 'R' ? RawKey::Right : RawKey::Tab);
    p.keys.keysDown[size_t(RawKey::LeftShift)] = false;
  }
}

// No advert fills: an interstitial after START or a mode choice would hold the keys until closed.
test::MenuWorldOptions NoAds() {
  // The source is made by a function because each launch takes ownership of a new one; these tests
  // relaunch, so it runs at least twice for each world.
  test::MenuWorldOptions o;
  o.adSource = [] {
    auto s = std::make_unique<ads::ScriptedAdSource>();
    s->SetFallback({ads::AdError{ads::AdError::kNoFill, "no fill"}});
    return s;
  };
  return o;
}

// Gives a readable word when nothing has the focus, so a comparison fails with a message instead
// of following a null pointer.
std::string FocusedPath(const KeyboardPlayer& p) { return p.focused() ? p.focused()->gameObject().path() : "(none)"; }

// One screen, the keys typed on it and the full path of the button that must end up with the
// focus.
struct Route {
  const char* what;
  std::vector<Press> open;  // menu actions that bring up the screen
  const char* panel;        // a panel opened directly on top (the key screen), or null
  const char* keys;
  const char* reached;
};

const char* const kOptions = "/Canvas/OptionPanel/";
const char* const kSettings = "/Canvas/SettingsPanel/";

// With nothing focused, a first D shows the first button and a first U the last. So in the
// settings UU goes from the bottom up to Row13, while UD comes round to Row0. In the options
// DDRRRRR reaches Low with DD, needs three R for Ultra, and the other two must change nothing. In
// the level grid DDRDD goes from BACK to Level0, right to Level1, then down through Level6 to
// Level11, five levels to a row.
const Route kMenuRoutes[] = {
    {"main menu: Down walks the column", {}, nullptr, "DDD", "/Canvas/MainMenuPanel/MoreGames"},
    {"main menu: Up walks it back", {}, nullptr, "DDDU", "/Canvas/MainMenuPanel/Options"},
    {"options: Down from the controls row reaches the graphics row", {{"OptionBTN"}}, nullptr, "DD",
     "/Canvas/OptionPanel/LowButton"},
    {"options: Right along the graphics row", {{"OptionBTN"}}, nullptr, "DDRR", "/Canvas/OptionPanel/HighButton"},
    {"options: Right stops at the row's end", {{"OptionBTN"}}, nullptr, "DDRRRRR", "/Canvas/OptionPanel/UltraButton"},
    {"options: Down from a column goes straight down", {{"OptionBTN"}}, nullptr, "DR", "/Canvas/OptionPanel/ArrowButton"},
    {"options: Down below ARROWS keeps to the middle", {{"OptionBTN"}}, nullptr, "DRD",
     "/Canvas/OptionPanel/MediumButton"},
    {"settings: the ghost car, the last row, is two presses away", {{"OptionBTN"}, {"Open"}}, nullptr, "UU",
     "/Canvas/SettingsPanel/Row13/Previous"},
    {"settings: Down keeps to the column", {{"OptionBTN"}, {"Open"}}, nullptr, "DRDD", "/Canvas/SettingsPanel/Row2/Next"},
    {"settings: Right from > stays on its row", {{"OptionBTN"}, {"Open"}}, nullptr, "DRRR",
     "/Canvas/SettingsPanel/Row0/Next"},
    {"settings: Left from < stays on its row", {{"OptionBTN"}, {"Open"}}, nullptr, "DDLL",
     "/Canvas/SettingsPanel/Row1/Previous"},
    {"settings: Down from the last row comes round to the first", {{"OptionBTN"}, {"Open"}}, nullptr, "UD",
     "/Canvas/SettingsPanel/Row0/Previous"},
    {"settings: Tab keeps the reading order", {{"OptionBTN"}, {"Open"}}, nullptr, "TTT",
     "/Canvas/SettingsPanel/Row1/Previous"},
    {"keys: Right from a key to its pad button", {{"OptionBTN"}, {"Open"}}, "/Canvas/KeysPanel", "DDR",
     "/Canvas/KeysPanel/Row1/Pad"},
    {"level panel: Down from BACK enters the grid", {{"StartBTN"}, {"CarS"}, {"ModeSelection", 0}}, nullptr, "DD",
     "/Canvas/ParkingPanel/Grid/Level0"},
    {"level panel: Right onto a locked level", {{"StartBTN"}, {"CarS"}, {"ModeSelection", 0}}, nullptr, "DDR",
     "/Canvas/ParkingPanel/Grid/Level1"},
    {"level panel: Down a column of the grid", {{"StartBTN"}, {"CarS"}, {"ModeSelection", 0}}, nullptr, "DDRDD",
     "/Canvas/ParkingPanel/Grid/Level11"},
    {"exit dialog: Right from YES to NO and no further", {{"ExitBTN"}}, nullptr, "DRR", "/Canvas/ExitPanel/No"},
};

TEST(SpatialFocus, ArrowsReachTheButtonOnEachMenuScreen) {
  // Every route gets a world of its own, so no focus or open panel is carried from one to the
  // next.
  for (const Route& r : kMenuRoutes) {
    SCOPED_TRACE(r.what);
    MenuWorld m(NoAds());
    m.engine().prefs().SetInt("PolicyCheck", 1);  // consent answered before: the menu alone
    m.Relaunch();
    // The screens are opened by clicks, not keys, so the first letter of the route is still the
    // first key the focus sees.
    for (const Press& p : r.open) ASSERT_TRUE(m.Press(p.op, p.arg)) << p.op;
    if (r.panel) m.engine().Find(r.panel)->GetComponent<UiModal>()->Open();
    // Made after Relaunch, which replaces the engine; a player built earlier would hold the old
    // one.
    KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
    p.Frames(2);
    Type(p, r.keys);
    EXPECT_EQ(FocusedPath(p), r.reached) << "keys " << r.keys;
  }
}

TEST(SpatialFocus, ArrowsGoRoundTheColumnOfAGameplayPanel) {
  const struct {
    const char* keys;
    // The column is Next, Restart, MainMenu, WatchReplay. The first D shows Next, three more reach
    // WatchReplay and a fifth comes round to Next. DR stays on Next, since nothing lies to its
    // right.
    const char* reached;
  } routes[] = {{"D", "Next"},         {"DD", "Restart"}, {"DDD", "MainMenu"}, {"DDDD", "WatchReplay"},
                {"DDDDD", "Next"},     {"U", "WatchReplay"},  {"DR", "Next"}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.keys);
    GameWorld w;
    ASSERT_TRUE(w.LoadParkingLevel(0));
    // Shown directly, without driving the level to its end, as only the panel's buttons matter
    // here.
    w.Find("/Canvas/LevelCompletePanel")->SetShown(true);
    KeyboardPlayer p(w);
    p.Frames(1);
    Type(p, r.keys);
    EXPECT_EQ(FocusedPath(p), std::string("/Canvas/LevelCompletePanel/") + r.reached);
  }
}

TEST(SpatialFocus, LeftAndRightBrowseTheGarageAndUpDownStillMoveTheFocus) {
  MenuWorld m(NoAds());
  m.engine().prefs().SetInt("PolicyCheck", 1);
  m.Relaunch();
  ASSERT_TRUE(m.Press("StartBTN"));
  auto* garage = m.engine().Find("/Garage/GarageStand")->GetComponent<CarSelectionScript>();
  ASSERT_NE(garage, nullptr);
  const int cars = int(garage->Car.size());
  // Coming round from the first car to the last shows only when there is more than one.
  ASSERT_GE(cars, 2);
  KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
  p.Frames(2);
  // Here the first key already acts: Right steps from car 0 to car 1 instead of only showing the
  // focus.
  p.Tap(RawKey::Right);
  EXPECT_EQ(garage->SelectedCar, 1);
  p.Tap(RawKey::Left);
  // The first Left goes from car 1 back to car 0; this second one has to come round to the last.
  p.Tap(RawKey::Left);
  EXPECT_EQ(garage->SelectedCar, cars - 1) << "Left from the first car comes round to the last";
  EXPECT_EQ(p.focused(), nullptr) << "browsing moved no focus";
  Type(p, "D");
  EXPECT_NE(p.focused(), nullptr) << "Down still shows the focus";
}

// Both cases put the focus on a disabled button, press Enter and check two things: the hint gives
// the reason, and the top screen, the loading screen and the coins show that nothing else
// happened.
TEST(SpatialFocus, AnUnusableButtonTakesTheFocusAndSaysWhyWhenPressed) {
  struct Case {
    const char* what;
    std::vector<Press> open;
    int browse;  // garage cars to step on first
    const char* button;
    const char* says;
  } cases[] = {
      {"BUY without the coins", {{"StartBTN"}}, 1, "/Canvas/CarSelectionPanel/BuyBox/BuyButton", "more coins needed"},
      {"a locked level", {{"StartBTN"}, {"CarS"}, {"ModeSelection", 0}}, 0, "/Canvas/ParkingPanel/Grid/Level3",
       "Finish level 3 to open level 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuWorld m(NoAds());
    m.engine().prefs().SetInt("PolicyCheck", 1);
    m.Relaunch();
    for (const Press& p : c.open) ASSERT_TRUE(m.Press(p.op, p.arg)) << p.op;
    for (int i = 0; i < c.browse; ++i) ASSERT_TRUE(m.Press("NextCar"));
    KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
    p.Frames(2);
    // Kept to compare by address after the press, so a panel opened on top, or this one closed, is
    // noticed.
    const UiModal* top = TopModal();
    ASSERT_TRUE(p.FocusOn(c.button)) << "an unusable button can be focused";
    ASSERT_FALSE(p.focused()->interactable);
    // The hint must be empty beforehand, so that the text found after Enter is known to come from
    // the press and not from the focus.
    EXPECT_TRUE(p.ui.hint().empty());
    const int coins = m.Pref("NumberOfCoin");
    p.Tap(RawKey::Enter);
    // Looks for a part of the hint only, so the words around the reason are free to differ.
    EXPECT_NE(std::string(p.ui.hint()).find(c.says), std::string::npos) << p.ui.hint();
    EXPECT_EQ(TopModal(), top) << "nothing opened or closed";
    EXPECT_FALSE(m.Shown("/Canvas/LoadingScreen"));
    EXPECT_EQ(m.Pref("NumberOfCoin"), coins);
    // 200 frames at 60 a second are about 3.3 seconds.
    p.Frames(200);  // about three seconds
    EXPECT_TRUE(p.ui.hint().empty()) << "the reason goes again";
  }
}

}  // namespace
}  // namespace curb
