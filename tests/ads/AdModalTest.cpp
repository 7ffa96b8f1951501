// A full-screen ad is modal, as on a phone: while it or its loading panel covers the real scenes the
// game stands still and no key reaches it, the ad stays until it is closed, and the game then goes on
// as it was. Driven by the keyboard, frame by frame, through the real menu and gameplay scenes.

#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdmobManager.h"
#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "menu/MenuWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "support/KeyboardPlayer.h"

namespace curb::test {
namespace {

// What of the game could move while it is covered.
struct Snapshot {
  double time = 0;        // scaled seconds
  float countdown = -1;   // parking levels
  float fuel = -1;
  glm::vec3 car{0.0f};
  int score = 0;
  int coins = 0;

  static Snapshot Of(MenuWorld& m) {
    Snapshot s;
    s.time = m.engine().time().time;
    if (TimerScript::timer && m.Pref("ModeSelection") == 0) s.countdown = TimerScript::timer->timeRemaining;
    if (VehicleController* v = VehicleController::current) {
      s.fuel = v->fuelLevel;
      s.car = v->gameObject().position();
    }
    if (MyCarScript::CS) s.score = MyCarScript::CS->CurrentScore;
    s.coins = m.Pref("NumberOfCoin");
    return s;
  }
  void ExpectSame(const Snapshot& o, long frame) const {
    EXPECT_EQ(time, o.time) << "frame " << frame;
    EXPECT_EQ(countdown, o.countdown) << "frame " << frame;
    EXPECT_EQ(fuel, o.fuel) << "frame " << frame;
    EXPECT_LT(glm::distance(car, o.car), 1e-4f) << "frame " << frame;
    EXPECT_EQ(score, o.score) << "frame " << frame;
    EXPECT_EQ(coins, o.coins) << "frame " << frame;
  }
};

std::string Top() { return TopModal() ? TopModal()->gameObject().path() : std::string("none"); }

void Hold(KeyboardPlayer& p, RawKey key, bool down) { p.keys.keysDown[size_t(key)] = down; }

// Runs the player's frames until `done`; false after `limit`.
template <class Fn>
bool Until(KeyboardPlayer& p, Fn done, int limit) {
  for (int i = 0; i < limit && !done(); ++i) p.Frames(1);
  return done();
}

struct ModalCase {
  const char* name;
  const char* scene;
  std::vector<std::pair<std::string, int>> prefs;
  std::function<void(MenuWorld&, KeyboardPlayer&)> bringAd;  // ends as the loading panel comes up
  const char* topAfter;                                        // the panel on top once the ad has gone
  float timeScaleAfter;
};

TEST(AdModal, NothingOfTheGameMovesWhileAnAdCoversItAndItGoesOnAsItWas) {
  const ModalCase cases[] = {
      {"refuel", "FreeWorldScene", {{"ModeSelection", 2}},
       [](MenuWorld& m, KeyboardPlayer& p) {
         Hold(p, RawKey::Up, true);
         p.Frames(90);                                 // under way
         VehicleController::current->fuelLevel = 0.01f;  // the tank runs dry in the next steps
         ASSERT_TRUE(Until(p, [&] { return m.Shown("/Canvas/Fuelpanel"); }, 30));
         ASSERT_TRUE(p.FocusOn("/Canvas/Fuelpanel/Refuel"));
         p.Tap(RawKey::Enter);  // refilled, running again, and an ad comes
       },
       "none", 1.0f},
      {"pause", "FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}},
       [](MenuWorld&, KeyboardPlayer& p) {
         Hold(p, RawKey::Up, true);
         p.Frames(90);
         p.Tap(RawKey::Escape);  // pauses, and an ad comes
       },
       "/Canvas/LevelPasuePanel", 0.0f},
      {"level end", "FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}},
       [](MenuWorld& m, KeyboardPlayer& p) {
         p.Frames(5);
         GameObject* finish = m.engine().Find("/Modes/ParkingMode/ParkingLevel0/LevelComplete");
         ASSERT_NE(finish, nullptr);
         VehicleController::current->Teleport(finish->position(), finish->rotation(), false);
         ASSERT_TRUE(Until(p, [&] { return m.engine().held(); }, 60 * 8));
         ASSERT_TRUE(m.Shown("/Canvas/LevelCompletePanel"));
         Hold(p, RawKey::Up, true);
       },
       "/Canvas/LevelCompletePanel", 1.0f},
      {"garage", "MainMenuScene", {},
       [](MenuWorld&, KeyboardPlayer& p) {
         p.Frames(3);
         ASSERT_TRUE(p.FocusOn("/Canvas/MainMenuPanel/Start"));
         p.Tap(RawKey::Enter);
       },
       "/Canvas/CarSelectionPanel", 1.0f},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWorld m;
    for (const auto& [key, value] : c.prefs) m.engine().prefs().SetInt(key, value);
    m.Relaunch(c.scene);
    KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
    c.bringAd(m, p);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(m.Shown("/Canvas/loading_advert_panel"));
    ASSERT_TRUE(m.engine().held());
    const std::string topBefore = Top();
    const float scaleBefore = m.engine().timeScale();
    p.Frames(1);
    const Snapshot at = Snapshot::Of(m);
    long held = 0;
    bool covered = false;
    while (m.engine().held() && held < 60 * 20) {
      // Under the loading panel Escape, Tab and Enter do nothing; the ad itself closes after its time.
      if (held == 30) p.Tap(RawKey::Escape);
      if (held == 60) p.Tap(RawKey::Tab);
      if (held == 70) p.Tap(RawKey::Enter);
      p.Frames(1);
      held += held == 30 || held == 60 || held == 70 ? 2 : 1;
      covered = covered || m.adsSdk().core().covering();
      if (m.engine().held()) Snapshot::Of(m).ExpectSame(at, held);
      EXPECT_EQ(Top(), topBefore);
      EXPECT_EQ(m.engine().timeScale(), scaleBefore);
      EXPECT_EQ(VehicleController::current ? VehicleController::current->throttleInput : 0.0f, 0.0f);
    }
    EXPECT_TRUE(covered) << "the ad came up";
    EXPECT_GE(held, 60 * 6.5) << "2 s of loading panel and the ad's 5 s";
    EXPECT_FALSE(m.engine().held());
    EXPECT_EQ(Top(), c.topAfter);
    EXPECT_EQ(m.engine().timeScale(), c.timeScaleAfter);
    // The game goes on from where it stood: running ones run again.
    const double before = m.engine().time().time;
    p.Frames(30);
    EXPECT_EQ(m.engine().time().time > before, c.timeScaleAfter > 0);
    Hold(p, RawKey::Up, false);
  }
}

TEST(AdModal, AnAdOnScreenStaysUntilThePlayerClosesItThoughItsSlotIsLoadedAnew) {
  MenuWorld m;
  m.Relaunch();
  m.adsSdk().SetAutoClose(false);  // a player's run
  KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
  p.Frames(3);
  ASSERT_TRUE(p.FocusOn("/Canvas/MainMenuPanel/Start"));
  m.scriptedAds()->ClearQueries();
  p.Tap(RawKey::Enter);
  ASSERT_TRUE(Until(p, [&] { return m.adsSdk().core().covering(); }, 60 * 3));
  const ads::AdObject* shown = m.adsSdk().core().shown();
  p.Frames(60 * 12);  // well past the slot's reload, 3 s after the ad came up
  EXPECT_EQ(m.scriptedAds()->queries().size(), 1u) << "the slot was loaded anew";
  EXPECT_EQ(m.adsSdk().core().shown(), shown) << "and the ad on screen stayed";
  EXPECT_TRUE(m.engine().held());
  EXPECT_EQ(Top(), "/Canvas/CarSelectionPanel");
  p.Tap(RawKey::Escape);  // meant for the ad: it closes, and the garage stays
  EXPECT_FALSE(m.adsSdk().core().covering());
  EXPECT_FALSE(m.engine().held());
  EXPECT_EQ(Top(), "/Canvas/CarSelectionPanel");
  p.Tap(RawKey::Escape);
  EXPECT_EQ(Top(), "/Canvas/MainMenuPanel");
}

// Escape while the loading panel is up neither leaves the screen beneath nor lets the ad come up over
// another screen: over pause it does not resume, over the garage it does not go back to the menu.
TEST(AdModal, EscapeOverTheLoadingPanelWaitsForTheAd) {
  struct Case {
    const char* scene;
    std::vector<std::pair<std::string, int>> prefs;
    RawKey open;  // the key that brings the ad
    const char* top;
  };
  const Case cases[] = {
      {"FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}, RawKey::Escape, "/Canvas/LevelPasuePanel"},
      {"MainMenuScene", {}, RawKey::Enter, "/Canvas/CarSelectionPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    MenuWorld m;
    for (const auto& [key, value] : c.prefs) m.engine().prefs().SetInt(key, value);
    m.Relaunch(c.scene);
    m.adsSdk().SetAutoClose(false);
    KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
    p.Frames(3);
    if (c.open == RawKey::Enter) {
      ASSERT_TRUE(p.FocusOn("/Canvas/MainMenuPanel/Start"));
    }
    p.Tap(c.open);
    ASSERT_TRUE(m.Shown("/Canvas/loading_advert_panel"));
    for (int i = 0; i < 5; ++i) p.Tap(RawKey::Escape);
    EXPECT_EQ(Top(), c.top);
    ASSERT_TRUE(Until(p, [&] { return m.adsSdk().core().covering(); }, 60 * 3));
    EXPECT_EQ(Top(), c.top) << "the ad is up over the screen it was asked for";
    p.Tap(RawKey::Escape);
    EXPECT_FALSE(m.adsSdk().core().covering());
    EXPECT_EQ(Top(), c.top);
  }
}

}  // namespace
}  // namespace curb::test
