// The rules the level sets lean on: a fall puts the car back upright and at rest, only a car standing
// inside the bay's lines is parked, each parking level has its own countdown, the arrow rides with the
// car and moves on from each reached checkpoint, and the telemetry writes a line per frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "game/ArrowScript.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

using test::GameWorld;

// The fall is recognised by the game itself: the test only throws the car off the road and waits,
// then compares its pose with the one read before the throw.
TEST(FallZone, PutsTheCarBackUprightAndAtRestFacingTheWayItStarted) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 4}}));
  // Half a second passes before the reference pose is read, so later distances are measured from
  // where the car has come to stand, not from its spawn point.
  w.Frames(30);
  VehicleController& v = w.vehicle();
  const glm::vec3 start = v.gameObject().position();
  const glm::vec3 ahead = v.gameObject().forward();
  // Off the side, rolled over and spinning, as a car flung off a ramp.
  const glm::quat tumbled = glm::angleAxis(2.5f, glm::normalize(glm::vec3(1, 0.3f, 0.2f)));
  v.Teleport(start + glm::vec3(30, 0, 0), tumbled, false);
  const physics::BodyId chassis = w.physics->world().GetVehicleChassis(v.id());
  // Set after the teleport, so the car falls with both drift and spin, and the return has to
  // cancel them as well as move the car.
  w.physics->world().SetLinearVelocity(chassis, {5, -10, 12});
  w.physics->world().SetAngularVelocity(chassis, {3, 1, 2});
  ASSERT_TRUE(w.RunUntil([&] { return glm::distance(v.gameObject().position(), start) < 0.5f; }, 900));
  w.Frames(1);
  EXPECT_GT(v.gameObject().up().y, 0.99f);                          // upright
  // A dot product of 0.99 allows about 8 degrees between the two headings.
  EXPECT_GT(glm::dot(v.gameObject().forward(), ahead), 0.99f);       // facing the course
  EXPECT_LT(glm::length(w.physics->world().GetLinearVelocity(chassis)), 1.0f);  // at rest
  // Two more seconds would let any leftover speed or roll carry the car away from its start.
  w.Frames(120);
  EXPECT_LT(glm::distance(v.gameObject().position(), start), 1.0f);  // and it stays there
}

TEST(ParkingBay, OnlyACarInsideTheLinesIsParked) {
  struct Case {
    // Each refused case breaks a single limit: 1.2 sideways, 1.5 lengthwise or 40 degrees of turn.
    // The second accepted case combines small errors in all three.
    float across, along, turn;  // from the bay's centre, in its frame; degrees
    bool parked;
  } cases[] = {{0, 0, 0, true}, {0.3f, 0.2f, 3, true}, {1.2f, 0, 0, false}, {0, 1.5f, 0, false}, {0, 0, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.across) + " " + std::to_string(c.along) + " " + std::to_string(c.turn));
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 10}, {"parkingmode", 1}}));
    w.Frames(2);
    GameObject* bay = w.Find("/Modes/ParkingMode/ParkingLevel10/ParkingPlace");
    const glm::quat r = bay->rotation() * glm::angleAxis(glm::radians(c.turn), glm::vec3(0, 1, 0));
    // The offset is rotated into the bay's frame, so 1.2 across stays sideways to the bay whatever
    // its heading.
    w.vehicle().Teleport(bay->position() + bay->rotation() * glm::vec3(c.across, 0, c.along), r, false);
    // A reported standstill meets the speed condition, which leaves the car's placement to decide
    // the outcome.
    w.vehicle().ReportSpeed(0);
    EXPECT_EQ(w.car().StandsInside(*bay), c.parked);
    w.car().OnTriggerContinue(*bay);
    // The frame lets the bay's removal take effect before the lookup; a missing bay is the sign
    // that the car was parked.
    w.Frames(1);
    EXPECT_EQ(w.Find("/Modes/ParkingMode/ParkingLevel10/ParkingPlace") == nullptr, c.parked);
  }
}

TEST(Countdown, EachParkingLevelStartsWithItsOwnTime) {
  float first = 0, last = 0;
  for (auto [level, out] : {std::pair{0, &first}, std::pair{19, &last}}) {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", level}, {"parkingmode", 1}}));
    ASSERT_NE(TimerScript::timer, nullptr);
    ASSERT_EQ(TimerScript::timer->levelTimes.size(), 20u);
    *out = TimerScript::timer->timeRemaining;
    EXPECT_EQ(*out, TimerScript::timer->levelTimes[level]);
  }
  EXPECT_NE(first, last);  // the last level's drive is longer, so its own countdown is not the first's
}

TEST(PointerArrow, RidesWithTheCarAndMovesOnFromAReachedCheckpoint) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 2}}));
  w.Frames(2);
  ArrowScript* arrow = ArrowScript::instance;
  ASSERT_NE(arrow, nullptr);
  GameObject* checkpoint = w.Find("/Modes/StuntMode/StuntLevel2/CheckPoint0");
  GameObject* finish = w.Find("/Modes/StuntMode/StuntLevel2/Finish");
  EXPECT_EQ(arrow->targetPosition, checkpoint);
  VehicleController& v = w.vehicle();
  // Reads both positions at each call, so the same check serves before and after the teleport.
  auto above = [&] { return glm::distance(arrow->gameObject().position(), v.gameObject().position()) < 2.0f; };
  EXPECT_TRUE(above());
  // Puts the car beside the checkpoint and leaves the overlap to the physics step, rather than
  // calling the trigger handler directly.
  v.Teleport(checkpoint->position() + glm::vec3(0, -1, 2), v.gameObject().rotation(), false);
  w.Frames(2);
  EXPECT_EQ(arrow->targetPosition, finish);
  EXPECT_TRUE(above());
  glm::vec3 to = finish->position() - arrow->gameObject().position();
  // Height is dropped from the direction, so the arrow must point level towards the finish, within
  // about 2.6 degrees.
  to.y = 0;
  EXPECT_GT(glm::dot(arrow->gameObject().forward(), glm::normalize(to)), 0.999f);
}

// Runs the real program as a separate process and judges it by its exit code and the file it
// leaves.
TEST(Telemetry, OneLineOfJsonPerFrame) {
  test::TempDir dir;
  const std::string file = (dir.path() / "t.jsonl").string();
  const std::string cmd = std::string(CURB_BINARY) + " --headless --data-dir " + dir.path().string() +
                          " --scene FreeWorldScene --pref ModeSelection=0 --frames 30 --telemetry " + file +
                          " >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  std::ifstream in(file);
  std::string line;
  int frames = 0;
  while (std::getline(in, line)) {
    // A malformed line makes the parser throw, which fails the test.
    const auto j = nlohmann::json::parse(line);
    // Frame numbers must run from 0 without gaps or repeats.
    EXPECT_EQ(j["frame"], frames);
    for (const char* key : {"time", "position", "speedKmh", "heading", "wheelsOnGround", "hearts", "score", "fuel",
                            "rpm", "gear", "countdown", "panels"})
      EXPECT_TRUE(j.contains(key)) << key << " in frame " << frames;
    ++frames;
  }
  // Also catches an empty file, for which the loop above would check nothing.
  EXPECT_EQ(frames, 30);
}

}  // namespace
}  // namespace curb
