// Grades in play on the real gameplay scene: a park in the bay is graded from how the car stands, its
// bests are kept and the complete panel says "New best!" only when one improved; the stunt HUD runs
// the course's clock beside its par and counts the resets, a fall among them.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/GameManager.h"
#include "game/LevelGrader.h"
#include "game/LevelGrades.h"
#include "game/MyCarScript.h"
#include "game/StuntClock.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

constexpr const char* kGrade = "/Canvas/LevelCompletePanel/Grade/";

struct Park {
  const char* what;
  float offset;     // metres to the bay's right
  float yaw;        // degrees off the bay's heading
  int heartsLost;
  int waitFrames;   // before the car is set down
  int stars;
  bool newBest;
};

// Sets the car down in parking level 0's bay at rest and plays until the complete panel is up.
void ParkAndWait(GameWorld& w, const Park& p) {
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}}));
  w.Frames(2 + p.waitFrames);
  GameObject* cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
  ASSERT_NE(cone, nullptr);
  for (int i = 0; i < p.heartsLost; ++i) {  // a bump each, as HeartsFixture does
    w.car().OnContactBegin(*cone);
    w.car().OnContactContinue(*cone);
    w.car().OnContactEnd(*cone);
  }
  GameObject* bay = w.Find("/Modes/ParkingMode/ParkingLevel0/LevelComplete");
  ASSERT_NE(bay, nullptr);
  const glm::quat rot = bay->rotation() * glm::angleAxis(glm::radians(p.yaw), glm::vec3(0, 1, 0));
  const glm::vec3 at = bay->position() + bay->rotation() * glm::vec3(p.offset, 0, 0);
  w.vehicle().Teleport({at.x, 0.8f, at.z}, rot, false);
  ASSERT_TRUE(w.RunUntil([&] { return w.Shown("/Canvas/LevelCompletePanel"); }, 600)) << p.what;
}

TEST(GradeInPlay, AParkIsGradedFromItsStandAndNewBestShowsOnlyWhenABestImproved) {
  GameWorld w;
  const Park parks[] = {
      {"square, two hearts lost: the first finish", 0.0f, 0.0f, 2, 0, 1, true},
      {"square and clean: more stars", 0.0f, 0.0f, 0, 0, 3, true},
      {"the same park again betters nothing", 0.0f, 0.0f, 0, 0, 3, false},
      {"later, off the line and askew, betters nothing", 0.2f, 6.0f, 0, 60, 2, false},
  };
  for (const Park& p : parks) {
    SCOPED_TRACE(p.what);
    ParkAndWait(w, p);
    ASSERT_NE(LevelGrader::live, nullptr);
    const LevelGrader::Grade& g = LevelGrader::live->grade();
    ASSERT_TRUE(g.graded);
    EXPECT_EQ(g.result.stars, p.stars);
    EXPECT_EQ(g.improved.any(), p.newBest);
    EXPECT_EQ(w.Text(std::string(kGrade) + "NewBest"), p.newBest ? "New best!" : "");
    EXPECT_EQ(w.Text(std::string(kGrade) + "Precision"), "Precision " + std::to_string(g.result.precision) + "%");
    EXPECT_EQ(w.Text(std::string(kGrade) + "Time").rfind("Parked in 00:0", 0), 0u) << w.Text(std::string(kGrade) + "Time");
    for (int i = 0; i < 3; ++i) {
      auto* star = w.Find(std::string(kGrade) + "Star" + std::to_string(i))->GetComponent<UiImage>();
      EXPECT_EQ(star->sprite, i < p.stars ? LevelGrader::kStarFull : LevelGrader::kStarEmpty) << i;
    }
    EXPECT_TRUE(w.Drawn(std::string(kGrade) + "Star2"));
    // The panel says the time and the hearts; their HUD boxes would show through its top.
    for (const char* box : {"/Canvas/TimerPanel", "/Canvas/HealthBar"})
      EXPECT_FALSE(w.Shown(box)) << box;
  }
  EXPECT_EQ(w.Pref("LevelBestStars0"), 3);
  EXPECT_GE(w.Pref("LevelBestPrecision0"), 95);
  EXPECT_GT(w.Pref("LevelBestTime0"), 0);
  EXPECT_LT(w.Pref("LevelBestTime0"), 5000);  // set down at once: at rest in the bay within seconds
  EXPECT_EQ(w.Pref("LevelCompleted0"), 1);
}

TEST(GradeInPlay, EveryLevelCarriesItsThresholds) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}}));
  const struct {
    const char* root;
    bool parking;
  } modes[] = {{"/Modes/ParkingMode/ParkingLevel", true}, {"/Modes/StuntMode/StuntLevel", false}};
  for (int level = 0; level < 20; ++level) {
    for (const auto& [root, parking] : modes) {
      const std::string path = root + std::to_string(level);
      GameObject* o = w.Find(path);
      ASSERT_NE(o, nullptr) << path;
      const LevelGrades* g = o->GetComponent<LevelGrades>();
      ASSERT_NE(g, nullptr) << path;
      if (parking) {  // three stars ask for more than two
        EXPECT_GE(g->threeStarTimeLeft, g->twoStarTimeLeft) << path;
        EXPECT_GT(g->threeStarPrecision, g->twoStarPrecision) << path;
      } else {
        EXPECT_GT(g->par, 0) << path;
        EXPECT_GT(g->twoStarTime, g->par) << path;
      }
    }
  }
}

TEST(StuntHud, RunsTheClockBesideTheParAndCountsResetsAndFalls) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 0}}));
  w.Frames(60);
  ASSERT_NE(StuntClock::live, nullptr);
  EXPECT_TRUE(w.Shown("/Canvas/StuntClock/Box"));
  EXPECT_NEAR(StuntClock::live->elapsed, 1.0f, 0.05f);
  EXPECT_EQ(w.Text("/Canvas/StuntClock/Box/Time").substr(0, 6), "00:00.");
  const float par = w.Find("/Modes/StuntMode/StuntLevel0")->GetComponent<LevelGrades>()->par;
  EXPECT_EQ(w.Text("/Canvas/StuntClock/Box/Par"), "PAR " + StuntClock::Format(par).substr(0, 5));
  EXPECT_EQ(w.Text("/Canvas/StuntClock/Box/Resets"), "RESETS 0");
  ASSERT_TRUE(w.Press("ResetCar"));
  w.Frames(1);
  EXPECT_EQ(w.Text("/Canvas/StuntClock/Box/Resets"), "RESETS 1");
  // Off the side of the road: the fall sends the car back and costs a reset.
  const glm::vec3 start = w.vehicle().gameObject().position();
  w.vehicle().Teleport(start + glm::vec3(20, 0, 0), w.vehicle().gameObject().rotation(), false);
  ASSERT_TRUE(w.RunUntil([&] { return w.car().ResetsUsed == 2; }, 600));
  w.Frames(1);
  EXPECT_EQ(w.Text("/Canvas/StuntClock/Box/Resets"), "RESETS 2");
  EXPECT_GT(StuntClock::live->elapsed, 1.5f);
}

TEST(StuntHud, LeavesTheScreenToTheResultPanel) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 0}}));
  bool stoppedWhileShown = false;
  float atFinish = -1;
  w.Drive("stunt-0", [&] {
    if (atFinish < 0 && w.gm().levelEnd() != GameManager::LevelEnd::None) atFinish = StuntClock::live->elapsed;
    stoppedWhileShown = stoppedWhileShown || (atFinish >= 0 && w.Shown("/Canvas/StuntClock/Box") &&
                                              StuntClock::live->elapsed == atFinish);
  });
  ASSERT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_TRUE(stoppedWhileShown) << "the stopped clock stays up until the panel comes";
  EXPECT_FALSE(w.Shown("/Canvas/StuntClock/Box"));
}

TEST(StuntHud, ShowsOnlyOnAStuntCourse) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  w.Frames(2);
  EXPECT_FALSE(w.Shown("/Canvas/StuntClock/Box"));
  EXPECT_EQ(StuntClock::live, nullptr);
}

TEST(StuntClockText, MinutesSecondsAndTenths) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0, "00:00.0"}, {1.05f, "00:01.0"}, {59.99f, "00:59.9"}, {61.25f, "01:01.2"},
               {-3, "00:00.0"}, {NAN, "00:00.0"}, {1e9f, "99:59.9"}};
  for (const auto& c : cases) EXPECT_EQ(StuntClock::Format(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace curb
