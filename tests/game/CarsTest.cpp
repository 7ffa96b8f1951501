// The garage's cars on the road: their tuning makes them really differ, and the keyboard drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/scene/GameObject.h"

#include "platform/input/Input.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

struct CarRun {
  float speedAfter5s;   // km/h, full throttle from rest
  float brakingMetres;  // from 80 km/h to rest
};

// Each call builds its own GameWorld, so no speed or position carries over from one car to the
// next; the SelectedCar value picks the car.
CarRun Measure(int car) {
  GameWorld w;
  w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"SelectedCar", car}});
  w.Frames(1);
  VehicleController& v = w.vehicle();
  v.throttleInput = 1;
  // 300 frames at 60 a second make the 5 s.
  w.Frames(300);
  CarRun run{v.speedKmh(), 0};
  w.RunUntil([&] { return v.speedKmh() >= 80; }, 600);
  const float fromZ = v.gameObject().position().z;
  v.throttleInput = 0;
  v.brakeInput = 1;
  w.RunUntil([&] { return v.speedKmh() < 0.5f; }, 600);
  // The start faces -z, so z falls as the car advances and start minus end is positive. Only z is
  // compared, which works because nothing here steers.
  run.brakingMetres = fromZ - v.gameObject().position().z;
  return run;
}

TEST(Cars, EachCarOfTheGarageAcceleratesHarderThanTheOneBefore) {
  CarRun previous = Measure(0);
  EXPECT_GT(previous.speedAfter5s, 40);
  for (int car = 1; car < 4; ++car) {
    CarRun run = Measure(car);
    EXPECT_GT(run.speedAfter5s, previous.speedAfter5s + 2) << "car " << car;
    EXPECT_GT(run.brakingMetres, 5) << "car " << car;
    EXPECT_LT(run.brakingMetres, 60) << "car " << car;
    // Each car is held against its neighbour, so the margins add up: above 40 km/h for car 0 means
    // above 46 for car 3.
    previous = run;
  }
}

TEST(Cars, KeyboardDrivesSteersAndBrakesTheCurrentCar) {
  GameWorld w;
  DrivingInput::suppressed = false;
  auto input = std::make_unique<ScriptedInput>();
  ScriptedInput* keys = input.get();
  w.engine.SetInput(std::move(input));
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  VehicleController& v = w.vehicle();
  const glm::vec3 start = v.gameObject().position();
  keys->SetKey(Key::W, true);
  keys->SetKey(Key::Left, true);
  w.Frames(120);
  EXPECT_EQ(v.throttleInput, 1);
  EXPECT_GT(v.speedKmh(), 15);
  // A held key is at the lock, which has narrowed with the speed.
  EXPECT_NEAR(v.steerInput, -DigitalSteering::Lock(v.DigitalSteer(), v.forwardSpeedKmh()), 0.03f);
  EXPECT_LT(v.steerInput, -0.3f);
  EXPECT_LT(v.gameObject().position().x, start.x - 0.5f);  // turned left (the start faces -z)
  keys->SetKey(Key::W, false);
  keys->SetKey(Key::Left, false);
  keys->SetKey(Key::Space, true);
  w.Frames(180);
  EXPECT_EQ(v.brakeInput, 1);
  EXPECT_LT(v.speedKmh(), 0.5f);
}

// Every car's driver sits in its own cab: hips under the roof, the seat's back (drawn 0.41 behind the
// hips, 0.1 thick) in front of the cab's back wall, the wheel between the windscreen and the hips, the
// pedals ahead of the wheel; and the gameplay scene seats each car's driver at its own file's point.
TEST(Cars, EachDriverSitsInItsOwnCab) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  int cars = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CURB_TEST_ASSETS) / "cars")) {
    if (entry.path().extension() != ".json") continue;
    ++cars;
    std::ifstream in(entry.path());
    const nlohmann::json car = nlohmann::json::parse(in);
    const std::string name = car["name"];
    SCOPED_TRACE(name);
    const auto& body = car["body"];
    const auto& driver = car["driver"];
    const float seat = driver["seat"][2], wheel = driver["steeringWheel"][2], pedal = driver["gasPedal"][2];
    if (!body["roof"].is_null()) {
      EXPECT_GE(seat, float(body["roofFront"])) << "the head is ahead of the roof";
      EXPECT_LE(seat, float(body["roofBack"])) << "the head is behind the roof";
    }
    EXPECT_LE(seat + 0.41f + 0.05f, float(body["rearBase"])) << "the seat's back is behind the cab";
    EXPECT_GT(wheel, float(body["windBase"]));
    EXPECT_LT(wheel, seat);
    EXPECT_LT(pedal, wheel);
    GameObject* placed = w.Find("/Cars/Car" + std::to_string(int(car["index"])) + "/Driver");
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->transform().localPosition.z, seat, 1e-3f) << "the rig is placed per car";
  }
  EXPECT_GE(cars, 6);
}

}  // namespace
}  // namespace curb
