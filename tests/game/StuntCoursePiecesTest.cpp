// The stunt kit as the courses lay it out in the gameplay scene: a hammer hangs over the middle of the
// road, low enough to stop a car, and swings out clear of it; a seesaw rests level on its pivot and
// takes a car that drives onto it from a standstill at the top of its ramp, tipping under it.
#include <cmath>

#include <gtest/gtest.h>

#include "game/MovingBarrier.h"
#include "game/Seesaw.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

TEST(StuntCoursePieces, AHammerHangsOverTheRoadAndSwingsClearOfIt) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 3}}));
  GameObject* pivot = w.Find("/Modes/StuntMode/StuntLevel3/Hammer0");
  ASSERT_NE(pivot, nullptr);
  const auto* barrier = pivot->GetComponent<MovingBarrier>();
  ASSERT_NE(barrier, nullptr);
  GameObject* hammer = w.Find("/Modes/StuntMode/StuntLevel3/Hammer0/Hammer");
  ASSERT_NE(hammer, nullptr);
  const float road = pivot->position().y - 7.0f;  // the pivot stands 7 m over the road's top
  auto lateral = [&] { return glm::length(glm::vec2(hammer->position().x - pivot->position().x,
                                                    hammer->position().z - pivot->position().z)); };
  // At phase 0 it hangs straight down: its bottom half a metre over the road, where a car's body is.
  w.Frames(1);
  EXPECT_NEAR(hammer->position().y - 0.7f - road, 0.5f, 0.1f);
  EXPECT_LT(lateral(), 0.2f);
  // A quarter of its period on, it is out at its swing, clear of a car on the middle of the road.
  w.Frames(static_cast<int>(std::lround(barrier->period / 4 * 60)) - 1);
  EXPECT_NEAR(std::abs(barrier->angle()), barrier->amplitude, 1.0f);
  EXPECT_GT(lateral() - 1.3f, 2.5f);
}

TEST(StuntCoursePieces, ASeesawRestsLevelAndTakesACarFromAStandstill) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 4}}));
  GameObject* plank = w.Find("/Modes/StuntMode/StuntLevel4/Seesaw0");
  ASSERT_NE(plank, nullptr);
  const auto* seesaw = plank->GetComponent<Seesaw>();
  ASSERT_NE(seesaw, nullptr);
  w.Frames(60);
  EXPECT_NEAR(seesaw->tiltDegrees(), 0.0f, 0.2f) << "it rests level";
  // A car stopped at the top of the ramp drives on at a crawl: the plank takes it and tips toward it.
  VehicleController& car = w.vehicle();
  const glm::vec3 f = plank->forward();
  const glm::vec3 top = plank->position() - f * (plank->transform().localScale.z / 2 + 2.6f) + glm::vec3(0, 0.9f, 0);
  car.Teleport(top, plank->rotation(), false);
  w.Frames(30);
  car.throttleInput = 1.0f;
  const float before = glm::dot(car.gameObject().position(), f);
  w.Frames(240);
  EXPECT_GT(glm::dot(car.gameObject().position(), f) - before, 3.0f) << "the car climbs onto the plank";
  EXPECT_GT(std::abs(seesaw->tiltDegrees()), 5.0f);
}

}  // namespace
}  // namespace curb
