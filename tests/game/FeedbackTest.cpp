// What the player is told, on the real gameplay scene: a lost heart flashes with a sound and a
// rumble, the end panels give the result and the reason, and the coin counter stays up over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiWidgets.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

std::string Text(const GameWorld& w, std::string_view path) { return w.Find(path)->GetComponent<UiText>()->text; }

bool Drawn(const GameWorld& w, const std::string& path) {
  std::vector<UiNode> nodes;
  LayoutUi(w.engine, CanvasFor({1280, 720}), nodes);
  for (const UiNode& n : nodes)
    if (n.element->gameObject().path() == path) return true;
  return false;
}

TEST(Feedback, ALostHeartFlashesPlaysTheHitSoundAndRumblesOnce) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  w.Frames(2);
  GameObject* cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
  auto& input = static_cast<ScriptedInput&>(w.engine.input());
  w.car().OnContactBegin(*cone);
  w.Frames(1);
  EXPECT_EQ(w.Played("hit"), 1);
  ASSERT_EQ(input.rumbles().size(), 1u);
  EXPECT_GT(input.rumbles()[0].seconds, 0.0);
  EXPECT_TRUE(w.Shown("/Canvas/HitFlash"));
  w.Frames(3);
  const glm::vec4 lost = w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>()->color;
  const glm::vec4 kept = w.Find("/Canvas/HealthBar/Heart1")->GetComponent<UiImage>()->color;
  EXPECT_NE(lost, kept);  // the heart that went out blinks
  w.Frames(60);
  EXPECT_FALSE(w.Shown("/Canvas/HitFlash"));
  EXPECT_EQ(w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>()->color, kept);
  // A touch that costs nothing makes no fuss.
  w.car().OnContactEnd(*cone);
  w.Frames(240);
  w.car().OnContactBegin(*cone);
  w.Frames(2);
  EXPECT_EQ(w.Played("hit"), 1);
  EXPECT_EQ(input.rumbles().size(), 1u);
}

TEST(Feedback, ReducedMotionKeepsTheScreenStill) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  w.engine.display().reducedMotion = true;
  w.Frames(2);
  w.car().OnContactBegin(*w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR"));
  UiImage* lost = w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>();
  std::vector<glm::vec4> seen;
  for (int i = 0; i < 30; ++i) {
    w.Frames(1);
    EXPECT_FALSE(w.Shown("/Canvas/HitFlash"));
    seen.push_back(lost->color);
  }
  for (const glm::vec4& c : seen) EXPECT_EQ(c, seen.front());  // red, not blinking
  EXPECT_EQ(w.Played("hit"), 1);  // the sound still tells
  // A speed camera shows its view without the white flash.
  GameObject* camera = w.engine.CreateObject("SpeedCam");
  camera->SetTag("SpeedCamera_1");
  w.car().OnTriggerBegin(*camera);
  EXPECT_TRUE(w.Shown("/Canvas/SpeedCameraPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/FlashLight"));
}

TEST(Feedback, TheCompletePanelShowsTheScoreTheRewardAndTheNewBalanceUnderTheCoinCounter) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene",
                     {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}, {"NumberOfCoin", 40}}));
  w.Drive("parking-0");
  ASSERT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  w.Frames(1);
  EXPECT_EQ(Text(w, "/Canvas/LevelCompletePanel/Score"), "Coins this level: 6");
  EXPECT_EQ(Text(w, "/Canvas/LevelCompletePanel/Reward"), "Reward: +100");
  EXPECT_EQ(Text(w, "/Canvas/LevelCompletePanel/Balance"), "Balance: " + std::to_string(w.Pref("NumberOfCoin")));
  EXPECT_EQ(w.Pref("NumberOfCoin"), 146);
  EXPECT_TRUE(Drawn(w, "/Canvas/CoinCounter/Value"));
  EXPECT_EQ(Text(w, "/Canvas/CoinCounter/Value"), "46");
}

TEST(Feedback, TheFailPanelSaysWhy) {
  struct Case {
    const char* what;
    bool hearts;  // else the countdown
    const char* reason;
  };
  for (const Case& c : {Case{"three hits", true, "Out of hearts"}, Case{"the countdown", false, "Out of time"}}) {
    SCOPED_TRACE(c.what);
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
    w.Frames(2);
    if (c.hearts) {
      GameObject* cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
      for (int hit = 0; hit < 3; ++hit) {
        w.car().OnContactBegin(*cone);
        w.car().OnContactContinue(*cone);
        w.car().OnContactEnd(*cone);
      }
    } else {
      TimerScript::timer->timeRemaining = 0.5f;
    }
    ASSERT_TRUE(w.RunUntil([&] { return w.Shown("/Canvas/LevelFailPanel"); }, 200));
    w.Frames(1);
    EXPECT_EQ(Text(w, "/Canvas/LevelFailPanel/Reason"), c.reason);
    EXPECT_TRUE(Drawn(w, "/Canvas/CoinCounter"));
  }
}

}  // namespace
}  // namespace curb
