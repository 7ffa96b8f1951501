// Fuel in free drive: how long a tank lasts with each car's own consumption rate, and the fuel
// station's pumps, which fill a car that stops at them and not one that drives through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/FuelPump.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Puts the car at rest at (x, z) facing `yaw`, on whatever is under it, with `fuel` in the tank.
void PlaceCar(VehicleController& v, float x, float z, float yaw, float fuel) {
  const glm::quat r = Yaw(yaw);
  v.Teleport(v.ClearSpotAbove({x, 2, z}, r), r, false);
  v.throttleInput = v.steerInput = v.brakeInput = 0;
  v.fuelLevel = fuel;
}

// Every car's rate comes from its file (assets/cars/<id>.json) into the gameplay scene's car.
TEST(FuelTank, EachCarDrivesWithTheRateOfItsData) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  int cars = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CURB_TEST_ASSETS) + "/cars")) {
    std::ifstream in(entry.path());
    const nlohmann::json car = nlohmann::json::parse(in);
    SCOPED_TRACE(entry.path().filename().string());
    const float rate = car.at("tuning").at("fuelConsumptionRate").get<float>();
    EXPECT_GT(rate, 0.0f);
    EXPECT_LT(rate, 2.0f) << "a tank would last under three minutes of cruising";
    GameObject* o = w.Find("/Cars/Car" + std::to_string(car.at("index").get<int>()));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<VehicleController>()->fuelConsumptionRate, rate);
    ++cars;
  }
  EXPECT_GE(cars, 6);
}

// The tank's life from what a stretch of driving used, for the hatch (the first car) with its own
// rate and, to show the measure finds a thirsty car, with the rate every car once had.
TEST(FuelTank, ATankLastsAboutFiveMinutesOfMixedDriving) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  VehicleController& v = w.vehicle();
  const float ownRate = v.fuelConsumptionRate;
  struct Case {
    const char* name;
    float x, z, yaw;  // where the stretch starts
    float kmh;        // and how fast
    float throttle, steer;
    float rate;  // 0: the car's own
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"city cruising, the free-fuel circle", 0, 0, 0, 0, 0.6f, -0.4f, 0, 5 * 60, 7 * 60},
      {"flat out down the long straight", 660, 620, 0, 100, 1, 0, 0, 3.5f * 60, 5 * 60},
      {"flat out with the old rate", 660, 620, 0, 100, 1, 0, 5, 30, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceCar(v, c.x, c.z, c.yaw, 100);
    v.body()->SetVelocity(v.gameObject().forward() * (c.kmh / 3.6f));
    v.fuelConsumptionRate = c.rate > 0 ? c.rate : ownRate;
    v.throttleInput = c.throttle;
    v.steerInput = c.steer;
    w.Frames(60);  // under way
    const float before = v.fuelLevel;
    constexpr int kFrames = 240;
    w.Frames(kFrames);
    const float used = before - v.fuelLevel;
    ASSERT_GT(used, 0.0f);
    const float tankSeconds = 100.0f / used * (kFrames / 60.0f);
    EXPECT_GE(tankSeconds, c.minSeconds);
    EXPECT_LE(tankSeconds, c.maxSeconds);
  }
}

// The forecourt under the station's canopy, at (638, -40) with the pump island along z: its west
// lane runs along x = 636.
TEST(FuelPump, FillsACarStoppedAtThePumpsAndNotOneDrivingThrough) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  VehicleController& v = w.vehicle();
  GameObject* pumps = w.Find("/Modes/FreeWorld/FreeModeCityItem/FuelPumps");
  ASSERT_NE(pumps, nullptr);
  ASSERT_TRUE(pumps->shown());
  const FuelPump* pump = pumps->GetComponent<FuelPump>();
  ASSERT_NE(pump, nullptr);
  struct Case {
    const char* name;
    float z;         // along the west lane, the car facing -z
    float kmh;       // its speed there, held with a light throttle
    bool fills;
  };
  const Case cases[] = {
      {"stopped beside the pumps", -40, 0, true},
      {"driving through the lane", -22, 40, false},
      {"stopped short of the canopy", -20, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceCar(v, 636, c.z, 0, 50);
    if (c.kmh > 0) {
      v.body()->SetVelocity(v.gameObject().forward() * (c.kmh / 3.6f));
      v.throttleInput = 0.3f;
    }
    float most = v.fuelLevel;
    bool filled = false, passed = false;
    for (int f = 0; f < 180; ++f) {
      w.Frames(1);
      most = std::max(most, v.fuelLevel);
      filled = filled || pump->filling();
      passed = passed || v.gameObject().position().z < -46;
    }
    EXPECT_EQ(filled, c.fills);
    if (c.fills) {
      EXPECT_EQ(v.fuelLevel, v.tankCapacity) << "three seconds at the pump fill half a tank";
    } else {
      EXPECT_LE(most, 50.0f) << "the tank never rose";
    }
    if (c.kmh > 0) {
      EXPECT_TRUE(passed) << "the car did not get through the lane";
    }
  }
}

}  // namespace
}  // namespace curb
