// The moving and staged pieces of the parking levels: a crossing car keeps its timed shuttle step by
// step, and a two-stage level counts its second bay only once the car has stood still in the first.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "CodeWorld.h"
#include "game/CrossingCar.h"
#include "game/MyCarScript.h"
#include "game/ParkingStages.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::CodeWorld;
using test::GameWorld;

TEST(ParkingKit, ACrossingCarKeepsItsShuttleStepByStep) {
  // Across 10 m and back in 2 s (120 steps), waiting a quarter of the period at each end.
  struct Case {
    int steps;
    float x;
  } cases[] = {{1, 0}, {15, 0}, {45, 5}, {60, 10}, {80, 10}, {105, 5}, {120, 0}, {1245, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after " << c.steps << " steps");
    CodeWorld w([](RuntimeConfig& cfg) { cfg.physics = true; });
    GameObject* car = w.Make("Crossing", {3, 0.5f, 0});  // put on its path's start when it starts
    car->SetShown(false);
    auto* rb = w.Add<RigidBody>(car);
    rb->isKinematic = true;
    rb->useGravity = false;
    w.Add<BoxCollider>(car)->size = {1.8f, 1.4f, 4.3f};
    auto* cc = w.Add<CrossingCar>(car);
    cc->from = {0, 0.5f, 0};
    cc->to = {10, 0.5f, 0};
    cc->period = 2.0f;
    cc->wait = 0.25f;
    car->SetShown(true);
    w.Frames(c.steps);
    EXPECT_NEAR(car->position().x, c.x, 0.02f);
    EXPECT_NEAR(car->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(cc->PositionAt(c.steps / 60.0).x, c.x, 1e-3f);
  }
}

// The two-stage level of the gameplay scene: the car set down at rest in a bay.
struct StagedLevel : GameWorld {
  GameObject* level = nullptr;
  bool Start() {
    if (!Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 14}, {"parkingmode", 1}})) return false;
    Frames(2);
    level = Find("/Modes/ParkingMode/ParkingLevel14");
    return level && level->Find("Stages") && level->Find("StageBay");
  }
  void StandIn(const char* name, int frames) {
    GameObject* bay = level->Find(name);
    vehicle().Teleport(bay->position() - glm::vec3(0, 0.5f, 0), bay->rotation(), false);
    Frames(frames);
  }
  // The car's own rules took the bay: its stop volume is used up.
  bool Parked() const { return level->Find("ParkingPlace") == nullptr; }
  glm::vec4 Mark(const char* name) const { return level->Find(name)->GetComponent<MeshRenderer>()->color; }
};

TEST(ParkingKit, TheSecondBayCountsOnlyAfterTheCarStoodStillInTheFirst) {
  StagedLevel w;
  ASSERT_TRUE(w.Start());
  auto* stages = w.level->Find("Stages")->GetComponent<ParkingStages>();
  EXPECT_NE(w.level->Find("LevelComplete")->tag(), "LevelComplete");  // inert at first
  EXPECT_EQ(w.Mark("StageMark"), stages->nextColor);
  EXPECT_EQ(w.Mark("GoalBay"), stages->waitingColor);
  // Parked in the second bay first: nothing.
  w.StandIn("LevelComplete", 60);
  EXPECT_FALSE(w.Parked());
  EXPECT_FALSE(stages->firstDone());
  // Stood still in the first: the second wakes and the marks swap.
  w.StandIn("StageBay", 90);
  EXPECT_TRUE(stages->firstDone());
  EXPECT_EQ(w.level->Find("StageBay"), nullptr);  // used up
  EXPECT_EQ(w.level->Find("LevelComplete")->tag(), "LevelComplete");
  EXPECT_EQ(w.Mark("GoalBay"), stages->nextColor);
  w.StandIn("LevelComplete", 60);
  EXPECT_TRUE(w.Parked());
}

TEST(ParkingKit, DrivingThroughTheFirstBayDoesNotCount) {
  StagedLevel w;
  ASSERT_TRUE(w.Start());
  GameObject* bay = w.level->Find("StageBay");
  const glm::vec3 across = bay->rotation() * glm::vec3(0, 0, -1);
  w.vehicle().Teleport(bay->position() - glm::vec3(0, 0.5f, 0) - across * 1.0f, bay->rotation(), false);
  // Rolling on through the bay without stopping.
  for (int i = 0; i < 40; ++i) {
    w.vehicle().throttleInput = 0.4f;
    w.Frames(1);
  }
  EXPECT_FALSE(w.level->Find("Stages")->GetComponent<ParkingStages>()->firstDone());
}

}  // namespace
}  // namespace curb
