// A level ends once, and no input drives the car under a modal panel: after the fail panel a car that
// comes to rest in the bay completes, pays and unlocks nothing, and the keys move nothing under any of
// the gameplay scene's modal panels. The real gameplay scene, headless, driven by the keyboard.
#include <gtest/gtest.h>

#include <functional>

#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"
#include "support/KeyboardPlayer.h"

namespace curb::test {
namespace {

TEST(FailIsFinal, ACarThatRamsItsLastHeartAwayAndThenRestsInTheBayGetsNothing) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0, {{"NumberOfCoin", 40}}));
  KeyboardPlayer p(w);
  p.Frames(30);
  w.car().Health = 1;  // the last heart
  const glm::vec3 cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateL")->position();
  w.vehicle().Teleport({cone.x + 0.8f, 0.8f, cone.z + 5}, w.vehicle().gameObject().rotation(), false);
  p.keys.keysDown[size_t(RawKey::Up)] = true;  // rams the cone
  for (int i = 0; i < 300 && !w.Shown("/Canvas/LevelFailPanel"); ++i) p.Frames(1);
  ASSERT_TRUE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_EQ(w.gm().levelEnd(), GameManager::LevelEnd::Failed);
  const int coins = w.Pref("NumberOfCoin");
  p.Frames(60);  // the keys are still down: the car only rolls to a stop
  EXPECT_EQ(w.vehicle().throttleInput, 0.0f);
  EXPECT_LT(w.vehicle().speedKmh(), 5.0f);

  // It backs into the bay and stands there.
  p.keys.keysDown[size_t(RawKey::Up)] = false;
  GameObject* bay = w.Find("/Modes/ParkingMode/ParkingLevel0/LevelComplete");
  ASSERT_NE(bay, nullptr);
  w.vehicle().Teleport(bay->position(), bay->rotation(), false);
  p.Frames(60 * 6);
  EXPECT_LT(w.vehicle().speedKmh(), MyCarScript::kStoppedKmh);
  EXPECT_TRUE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_FALSE(w.Shown("/Canvas/Parkind_Loading"));
  EXPECT_EQ(w.Pref("NumberOfCoin"), coins) << "nothing is paid";
  EXPECT_EQ(w.Pref("LevelUnLock1"), 0) << "nothing is unlocked";
  EXPECT_EQ(w.Played("win"), 0);
  EXPECT_EQ(w.LogCount("parking value is0"), 0);
}

TEST(ModalPanels, TheKeysMoveNothingUnderAnyOfThem) {
  struct Case {
    const char* panel;
    int mode;
    std::function<void(GameWorld&)> open;
  };
  auto show = [](const char* path) { return [path](GameWorld& w) { w.Find(path)->SetShown(true); }; };
  const Case cases[] = {
      {"/Canvas/LevelPasuePanel", 0, [](GameWorld& w) { w.gm().PauseButton(); }},
      {"/Canvas/LevelFailPanel", 0, show("/Canvas/LevelFailPanel")},
      {"/Canvas/LevelCompletePanel", 0, show("/Canvas/LevelCompletePanel")},
      {"/Canvas/SpeedCameraPanel", 2, [](GameWorld& w) { w.gm().SpeedCameraFun(); }},
      {"/Canvas/Fuelpanel", 2, [](GameWorld& w) { w.vehicle().fuelLevel = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {"parkingmode", c.mode == 0 ? 1 : 0}}));
    KeyboardPlayer p(w);
    p.Frames(90);  // settled on its wheels
    c.open(w);
    p.Frames(2);
    ASSERT_TRUE(TopModal());
    ASSERT_EQ(TopModal()->gameObject().path(), c.panel);
    const glm::vec3 at = w.vehicle().gameObject().position();
    for (RawKey k : {RawKey::Up, RawKey::Right}) p.keys.keysDown[size_t(k)] = true;
    p.Frames(90);
    EXPECT_EQ(w.vehicle().throttleInput, 0.0f);
    EXPECT_EQ(w.vehicle().steerInput, 0.0f);
    EXPECT_LT(glm::distance(w.vehicle().gameObject().position(), at), 0.05f);
  }
}

}  // namespace
}  // namespace curb::test
