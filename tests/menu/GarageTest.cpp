// The garage on the real menu scene: the first launch, browsing with wrap-around and the owned-only
// "SelectedCar" rule, the strict buy rule, and damaged saved values.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "menu/CarSelectionScript.h"
#include "menu/MenuWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

using test::MenuWorld;

const char* kPanel = "/Canvas/CarSelectionPanel";

CarSelectionScript& Garage(MenuWorld& w) {
  auto* g = w.engine().Find("/Garage/GarageStand")->GetComponent<CarSelectionScript>();
  EXPECT_NE(g, nullptr);
  return *g;
}

// The car model shown on the stand, or -1 when not exactly one is shown.
int ShownModel(CarSelectionScript& g) {
  int shown = -1, count = 0;
  for (size_t i = 0; i < g.CarModel.size(); ++i)
    if (g.CarModel[i]->shown()) shown = static_cast<int>(i), ++count;
  return count == 1 ? shown : -1;
}

// Opens the garage after writing the given keys, as a launch with that saved state would.
void OpenGarage(MenuWorld& w, std::initializer_list<std::pair<std::string, int>> saved) {
  for (const auto& [key, value] : saved) w.engine().prefs().SetInt(key, value);
  w.Relaunch();
  ASSERT_TRUE(w.Press("StartBTN"));
  w.Frames(1);
}

TEST(Garage, FirstLaunchShowsTheFreeCarOwnedWithABalanceOfNothing) {
  MenuWorld w;
  ASSERT_TRUE(w.Press("StartBTN"));
  w.Frames(1);
  CarSelectionScript& g = Garage(w);
  ASSERT_EQ(g.Car.size(), 6u);
  ASSERT_EQ(g.CarModel.size(), 6u);
  EXPECT_EQ(g.Car[0].CarPrice, 0);
  EXPECT_EQ(ShownModel(g), 0);
  EXPECT_EQ(w.Text(std::string(kPanel) + "/BuyBox/BuyText"), "Owned");
  EXPECT_EQ(w.Text(std::string(kPanel) + "/CarName"), " " + g.Car[0].CarName);
  EXPECT_TRUE(w.Shown(std::string(kPanel) + "/BuyBox/PlayButton"));
  EXPECT_FALSE(w.Shown(std::string(kPanel) + "/BuyBox/BuyButton"));
  EXPECT_EQ(w.Text(std::string(kPanel) + "/TopBar/Balance/Value"), "0");
  EXPECT_EQ(w.Text("/Canvas/MainMenuPanel/Balance/Value"), "0");
  EXPECT_EQ(g.AccelerationSlider->value, g.Car[0].CarAcceleration);
  EXPECT_EQ(g.HorsePowerSlider->value, g.Car[0].CarHorsePower);
  EXPECT_EQ(g.RoadGripSlider->value, g.Car[0].CarRoadGrip);
  EXPECT_EQ(g.HandlingSlider->value, g.Car[0].CarHandling);
}

TEST(Garage, BrowsingWrapsAroundAndSavesOnlyOwnedCars) {
  MenuWorld w;
  OpenGarage(w, {{"Rally", 1}});  // car 2 bought earlier; cars 1, 3, 4 and 5 not owned
  CarSelectionScript& g = Garage(w);
  ASSERT_EQ(g.Car[2].CarName, "Rally");
  struct Step {
    const char* op;
    int inView;
    int saved;
  } steps[] = {
      {"NextCar", 1, 0},     {"NextCar", 2, 2},     {"NextCar", 3, 2},     {"NextCar", 4, 2},
      {"NextCar", 5, 2},     {"NextCar", 0, 0},     {"PreviousCar", 5, 0}, {"PreviousCar", 4, 0},
      {"PreviousCar", 3, 0}, {"PreviousCar", 2, 2}, {"PreviousCar", 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.op) + " to car " + std::to_string(s.inView));
    w.ClearSounds();
    ASSERT_TRUE(w.Press(s.op));
    EXPECT_EQ(g.SelectedCar, s.inView);
    EXPECT_EQ(ShownModel(g), s.inView);
    EXPECT_EQ(w.Pref("SelectedCar"), s.saved);
    EXPECT_EQ(w.Plays("click"), 1);
    const bool owned = g.Car[s.inView].IsUnlock;
    EXPECT_EQ(w.Shown(std::string(kPanel) + "/BuyBox/PlayButton"), owned);
    EXPECT_EQ(w.Shown(std::string(kPanel) + "/BuyBox/BuyButton"), !owned);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/CarName"), " " + g.Car[s.inView].CarName);
    EXPECT_EQ(g.HandlingSlider->value, g.Car[s.inView].CarHandling);
  }
  // Leaving on a car not owned keeps the last owned one as the player's car.
  ASSERT_TRUE(w.Press("CarSelectionBack"));
  EXPECT_EQ(w.Pref("SelectedCar"), 2);
}

TEST(Garage, ACarCanBeBoughtOnlyBelowTheBalance) {
  int price = 0;
  {
    MenuWorld probe;
    OpenGarage(probe, {});
    price = Garage(probe).Car[1].CarPrice;
  }
  ASSERT_GT(price, 1);
  struct Case {
    int balance;
    bool usable;
    std::string need;
  } cases[] = {{0, false, std::to_string(price + 1) + " more coins needed"},
               {price - 1, false, "2 more coins needed"},
               {price, false, "1 more coin needed"},
               {price + 1, true, "You can buy this car"},
               {price + 5000, true, "You can buy this car"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    MenuWorld w;
    OpenGarage(w, {{"NumberOfCoin", c.balance}});
    CarSelectionScript& g = Garage(w);
    ASSERT_TRUE(w.Press("NextCar"));
    EXPECT_EQ(w.Text(std::string(kPanel) + "/BuyBox/BuyText"), "Get " + std::to_string(price) + " To Buy This");
    w.Frames(1);
    EXPECT_EQ(g.BuyButton->interactable, c.usable);
    EXPECT_EQ(w.Text(std::string(kPanel) + "/BuyBox/NeedText"), c.need);
    // Buy asks first; the question names the car and the price.
    EXPECT_EQ(w.Press("AskToBuy"), c.usable);
    EXPECT_EQ(w.Shown("/Canvas/BuyConfirmPanel"), c.usable);
    EXPECT_EQ(w.Pref("Coupe"), 0);
    if (c.usable) {
      EXPECT_EQ(w.Text("/Canvas/BuyConfirmPanel/Question"), "Buy Coupe for " + std::to_string(price) + " coins?");
    }
    w.ClearSounds();
    EXPECT_EQ(w.Press("UnlockCar"), c.usable);
    EXPECT_FALSE(w.Shown("/Canvas/BuyConfirmPanel"));
    EXPECT_EQ(w.Pref("Coupe"), c.usable ? 1 : 0);
    EXPECT_EQ(w.Pref("NumberOfCoin"), c.usable ? c.balance - price : c.balance);
    EXPECT_EQ(w.Pref("SelectedCar"), c.usable ? 1 : 0);
    EXPECT_EQ(w.Plays("click"), c.usable ? 1 : 0);
    if (c.usable) {
      EXPECT_EQ(w.Text(std::string(kPanel) + "/TopBar/Balance/Value"), std::to_string(c.balance - price));
      EXPECT_EQ(w.Text(std::string(kPanel) + "/BuyBox/BuyText"), "Owned");
      EXPECT_TRUE(w.Shown(std::string(kPanel) + "/BuyBox/PlayButton"));
      // The main panel's label keeps the balance the menu started with.
      EXPECT_EQ(w.Text("/Canvas/MainMenuPanel/Balance/Value"), std::to_string(c.balance));
    }
  }
}

// Prices rise with the measured performance: a car with the better bars on the whole costs more.
TEST(Garage, PricesRiseWithTheBars) {
  MenuWorld w;
  OpenGarage(w, {});
  const CarSelectionScript& g = Garage(w);
  auto score = [](const CarScript& c) { return c.CarAcceleration + c.CarHorsePower + c.CarRoadGrip + c.CarHandling; };
  EXPECT_EQ(g.Car[0].CarPrice, 0);
  for (const CarScript& a : g.Car) {
    for (const CarScript& b : g.Car) {
      if (score(a) > score(b)) {
        EXPECT_GT(a.CarPrice, b.CarPrice) << a.CarName << " over " << b.CarName;
      }
    }
  }
}

// The buy control's usable flag lags a frame behind the car in view; the purchase itself must hold
// the rule, so a second press or a call by name never buys twice or spends coins not there.
TEST(Garage, TheConfirmationCoversTheGarageAndNoOrEscapeBuysNothing) {
  constexpr int kRich = 100000;  // more than any car costs
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "No");
    MenuWorld w;
    OpenGarage(w, {{"NumberOfCoin", kRich}});
    ASSERT_TRUE(w.Press("NextCar"));
    ASSERT_TRUE(w.Press("AskToBuy"));
    EXPECT_FALSE(w.Press("NextCar"));  // the garage beneath takes no press
    EXPECT_FALSE(w.Press("CarSelectionBack"));
    ASSERT_TRUE(escape ? PressBack() : w.Press("CancelBuy"));
    EXPECT_FALSE(w.Shown("/Canvas/BuyConfirmPanel"));
    EXPECT_TRUE(w.Shown(std::string(kPanel)));
    EXPECT_EQ(w.Pref("Coupe"), 0);
    EXPECT_EQ(w.Pref("NumberOfCoin"), kRich);
    EXPECT_TRUE(w.Press("NextCar"));
  }
}

TEST(Garage, APurchaseNeverRepeatsNorGoesBelowOneCoin) {
  int coupe = 0, rally = 0;
  {
    MenuWorld probe;
    OpenGarage(probe, {});
    coupe = Garage(probe).Car[1].CarPrice;
    rally = Garage(probe).Car[2].CarPrice;
  }
  ASSERT_LT(coupe + 10, rally);
  MenuWorld w;
  OpenGarage(w, {{"NumberOfCoin", coupe + 10}});
  CarSelectionScript& g = Garage(w);
  ASSERT_TRUE(w.Press("NextCar"));
  w.Frames(1);
  LogCapture log;
  g.UnlockCar();
  g.UnlockCar();  // the same frame: already owned
  EXPECT_EQ(w.Pref("NumberOfCoin"), 10);
  g.NextCar();    // the Rally costs more than the 10 left
  g.UnlockCar();
  EXPECT_EQ(w.Pref("NumberOfCoin"), 10);
  EXPECT_EQ(w.Pref("Rally"), 0);
  EXPECT_EQ(w.Pref("SelectedCar"), 1);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("Coupe is owned already"));
  EXPECT_TRUE(log.Contains("Rally costs more than the balance (price " + std::to_string(rally) + ", balance 10)"));
}

TEST(Garage, DamagedSavedValuesAreMendedWithOneLineEach) {
  struct Case {
    int selected, balance;
    int shownCar, savedCar;
    const char* line;  // part of the one log line, empty for none
  } cases[] = {
      {7, 0, 0, 0, "saved SelectedCar = 7 is not a car of the garage (6 cars); using car 0"},
      {-3, 0, 0, 0, "saved SelectedCar = -3 is not a car of the garage"},
      {1, -50, 1, 1, "saved NumberOfCoin = -50 is negative; the balance is set to 0"},
      {3, 100, 3, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MenuWorld w;
    LogCapture log;
    OpenGarage(w, {{"SelectedCar", c.selected}, {"NumberOfCoin", c.balance}});
    CarSelectionScript& g = Garage(w);
    EXPECT_EQ(ShownModel(g), c.shownCar);
    EXPECT_EQ(w.Pref("SelectedCar"), c.savedCar);
    EXPECT_GE(w.Pref("NumberOfCoin"), 0);
    EXPECT_EQ(w.Text("/Canvas/MainMenuPanel/Balance/Value"), std::to_string(std::max(c.balance, 0)));
    int warnings = 0;
    for (const std::string& l : log.lines()) warnings += l.find("garage:") == 0 || l.find("menu: saved") == 0;
    EXPECT_EQ(warnings, *c.line ? 1 : 0);
    if (*c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
  }
}

TEST(Garage, TheStandTurnsOnlyWhileTheGarageIsOpen) {
  MenuWorld w;
  ASSERT_TRUE(w.Press("StartBTN"));
  for (int i = 0; i < 60 * 10 && w.engine().held(); ++i) w.Frames(1);  // the ad on the way in holds it
  GameObject* stand = w.engine().Find("/Garage/GarageStand");
  // Degrees turned about +y since `from` (the stand starts turned, so Euler angles would wrap).
  auto turned = [&](glm::quat from) {
    const glm::quat d = glm::inverse(from) * stand->transform().localRotation;
    return glm::degrees(2.0f * std::atan2(d.y, d.w));
  };
  w.Frames(1);
  const glm::quat start = stand->transform().localRotation;
  w.Frames(60);  // one second at 12 degrees per second
  EXPECT_NEAR(turned(start), 12.0f, 0.05f);
  ASSERT_TRUE(w.Press("CarSelectionBack"));
  const glm::quat left = stand->transform().localRotation;
  w.Frames(60);
  EXPECT_NEAR(turned(left), 0.0f, 1e-4f);
}

// The camera on screen is the one of the open panel, and the garage's sees the car in view on the stand.
TEST(Garage, TheGarageCameraIsOnScreenAndSeesTheCarInView) {
  MenuWorld w;
  NullRenderer renderer;
  RenderSystem render(w.engine(), renderer);
  auto seen = [&](const std::string& path) { return w.engine().Find(path)->GetComponent<MeshRenderer>()->visible; };
  auto onScreen = [&] { return render.screenCamera() ? render.screenCamera()->gameObject().path() : std::string(); };
  w.Frames(1);
  EXPECT_EQ(onScreen(), "/MainMenuCamera");
  EXPECT_TRUE(seen("/MainMenuCar"));
  ASSERT_TRUE(w.Press("StartBTN"));
  w.Frames(1);
  EXPECT_EQ(onScreen(), "/GarageCamera");
  EXPECT_GT(render.screenCamera()->depth, w.engine().Find("/MainMenuCamera")->GetComponent<Camera>()->depth);
  EXPECT_TRUE(seen("/Garage/GarageStand/CarModel0"));
  EXPECT_FALSE(seen("/MainMenuCar"));
  ASSERT_TRUE(w.Press("NextCar"));
  w.Frames(1);
  EXPECT_TRUE(seen("/Garage/GarageStand/CarModel1"));
  EXPECT_FALSE(seen("/Garage/GarageStand/CarModel0"));
  ASSERT_TRUE(w.Press("CarSelectionBack"));
  w.Frames(1);
  EXPECT_EQ(onScreen(), "/MainMenuCamera");
}

}  // namespace
}  // namespace curb
