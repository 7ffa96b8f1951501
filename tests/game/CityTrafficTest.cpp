// The city's traffic: the same drive meets the same traffic to the bit, a car in traffic stops for
// the player's car in front of it and drives on once the way is clear, and a car that is hit leaves
// traffic, comes to rest and costs the player nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/CityTraffic.h"
#include "game/MyCarScript.h"
#include "game/TrafficCar.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb::test {
namespace {

constexpr const char* kTraffic = "/Modes/FreeWorld/FreeModeCityItem/Traffic";

CityTraffic& Traffic(const GameWorld& w) {
  GameObject* group = w.Find(kTraffic);
  if (!group || !group->GetComponent<CityTraffic>()) throw std::runtime_error("the city has no traffic");
  return *group->GetComponent<CityTraffic>();
}

// Every traffic car's position and rotation, as raw floats.
std::vector<float> Poses(const GameWorld& w) {
  std::vector<float> out;
  for (const TrafficCar* car : Traffic(w).cars) {
    const glm::vec3 p = car->gameObject().position();
    const glm::quat q = car->gameObject().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

// A short drive from the city centre: away, a turn, a stop; the traffic poses every half second.
std::vector<float> DriveAndRecord() {
  GameWorld w;
  if (!w.Load("FreeWorldScene", {{"ModeSelection", 2}})) return {};
  std::vector<float> seen;
  w.Frames(1);
  w.vehicle().throttleInput = 1;
  for (int half = 0; half < 16; ++half) {
    if (half == 6) w.vehicle().steerInput = 0.5f;
    if (half == 10) w.vehicle().throttleInput = 0, w.vehicle().brakeInput = 1;
    w.Frames(30);
    const std::vector<float> now = Poses(w);
    seen.insert(seen.end(), now.begin(), now.end());
  }
  return seen;
}

TEST(CityTraffic, TheSameDriveMeetsTheSameTrafficBitForBit) {
  const std::vector<float> a = DriveAndRecord(), b = DriveAndRecord();
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And the traffic did drive: the last poses are not the first.
  const size_t one = a.size() / 16;
  EXPECT_NE(std::memcmp(a.data(), a.data() + a.size() - one, one * sizeof(float)), 0);
}

// The player's car put down in `car`'s lane, `ahead` metres in front of it, facing `yaw` (radians).
void PutPlayerAhead(GameWorld& w, const TrafficCar& car, float ahead, float yawOffset) {
  const float s = car.distance() + ahead;
  const glm::vec2 p = car.PointAt(s);
  const glm::quat q = glm::angleAxis(car.YawAt(s) + yawOffset, glm::vec3(0, 1, 0));
  w.vehicle().Teleport({p.x, 0.8f, p.y}, q, false);
}

TEST(CityTraffic, ACarStopsForThePlayerInFrontOfItAndDrivesOnOnceTheWayIsClear) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  TrafficCar& car = *Traffic(w).cars.at(0);
  w.Frames(60);  // under way, mid-block
  ASSERT_GT(car.speed(), 2.0f);
  ASSERT_GT(car.Ahead(car.nextStop()->at, car.distance()), 40.0f) << "the car must not be stopping for a crossing";
  PutPlayerAhead(w, car, 14, 1.2f);  // standing across its lane
  w.Frames(180);
  EXPECT_EQ(car.speed(), 0.0f);
  EXPECT_EQ(car.state(), TrafficCar::State::Driving);
  const float gap = glm::distance(car.gameObject().position(), w.vehicle().gameObject().position());
  EXPECT_GT(gap, TrafficCar::kHalfLength + 1.0f) << "it stopped short of the player's car, not in it";
  EXPECT_FALSE(car.wrecked());
  const float stoppedAt = car.distance();
  w.Frames(120);
  EXPECT_EQ(car.distance(), stoppedAt) << "it waits while the player stands there";

  w.vehicle().Teleport(w.vehicle().gameObject().position() + glm::vec3(60, 0, 60), glm::quat(1, 0, 0, 0), false);
  w.Frames(120);
  EXPECT_GT(car.speed(), 3.0f);
  EXPECT_GT(car.distance(), stoppedAt + 3.0f);
}

TEST(CityTraffic, AHitCarLeavesTrafficComesToRestAndCostsNothing) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 50}}));
  w.Frames(1);
  TrafficCar& car = *Traffic(w).cars.at(0);
  w.Frames(60);
  // Head on down its lane: it brakes for the player, who drives on into it.
  PutPlayerAhead(w, car, 24, 3.14159f);
  w.vehicle().throttleInput = 1;
  ASSERT_TRUE(w.RunUntil([&] { return car.wrecked(); }, 600)) << "the player's car never hit it";
  w.vehicle().throttleInput = 0;
  w.vehicle().brakeInput = 1;
  RigidBody* body = car.gameObject().GetComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic);
  w.Frames(420);
  const glm::vec3 rest = car.gameObject().position();
  w.Frames(60);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_LT(glm::distance(car.gameObject().position(), rest), 0.01f);
  EXPECT_GT(car.gameObject().position().y, 0.0f) << "it rests on the road, not under it";
  EXPECT_EQ(w.car().Health, 3);
  EXPECT_EQ(w.Pref("NumberOfCoin"), 50);
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));
}

}  // namespace
}  // namespace curb::test
