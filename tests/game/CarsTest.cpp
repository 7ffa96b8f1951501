// The garage's cars on the road: their tuning makes them really differ, and the keyboard drives them.
#include <gtest/gtest.h>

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
  // This flag is static and a track player in another test may have set it, so it is cleared
  // before the keys are used.
  DrivingInput::suppressed = false;
  auto input = std::make_unique<ScriptedInput>();
  // The engine takes ownership below, so the raw pointer is taken before the move.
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
  EXPECT_EQ(v.steerInput, -1);
  EXPECT_GT(v.speedKmh(), 15);
  EXPECT_LT(v.gameObject().position().x, start.x - 0.5f);  // turned left (the start faces -z)
  keys->SetKey(Key::W, false);
  keys->SetKey(Key::Left, false);
  keys->SetKey(Key::Space, true);
  w.Frames(180);
  EXPECT_EQ(v.brakeInput, 1);
  EXPECT_LT(v.speedKmh(), 0.5f);
}

}  // namespace
}  // namespace curb
