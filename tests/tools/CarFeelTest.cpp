// The feel of every car of the gameplay scene, measured by the car lab's own code and held to bounds
// (and against the car as it drove before the mends), so a tuning change that undoes one fails here.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "tools/carlab/CarLab.h"

namespace curb::test {
namespace {

using carlab::Car;

// The cars as the gameplay scene has them, read once for every case.
const std::map<std::string, Car>& Cars() {
  static const std::map<std::string, Car> cars = [] {
    std::map<std::string, Car> out;
    RuntimeConfig config;
    config.assetsDir = CURB_TEST_ASSETS;
    auto runtime = Runtime::Create(config);
    if (!runtime || !runtime->engine().LoadSceneNow("FreeWorldScene")) return out;
    for (int i = 0;; ++i) {
      GameObject* o = runtime->engine().Find("/Cars/Car" + std::to_string(i));
      auto* v = o ? o->GetComponent<VehicleController>() : nullptr;
      if (!v) break;
      out["Car" + std::to_string(i)] = Car{v->Def({}), v->DigitalSteer()};
    }
    return out;
  }();
  return cars;
}

Car Before(Car car) {
  carlab::Baseline(car);
  return car;
}

TEST(CarFeel, AHeldKeyTurnsLessTheFasterTheCarGoes) {
  ASSERT_EQ(Cars().size(), 6u);
  for (const auto& [id, car] : Cars()) {
    SCOPED_TRACE(id);
    struct Cell {
      float kmh, held, atLeast, atMost, shareOfBefore;
    } cells[] = {
        {24, 0.8f, 25, 60, 0.9f},  // a town corner on a held key
        {50, 0.25f, 2, 9, 0.45f},  // a tap at town speed is a nudge, not a swerve
        {113, 0.5f, 2, 9, 0.4f},   // on the open road half a second is a lane, not 20 degrees
    };
    for (const Cell& c : cells) {
      SCOPED_TRACE(std::to_string(c.kmh) + " km/h for " + std::to_string(c.held) + " s");
      const float yaw = carlab::YawAfterHold(car, c.kmh, c.held);
      EXPECT_GE(yaw, c.atLeast);
      EXPECT_LE(yaw, c.atMost);
      EXPECT_LE(yaw, c.shareOfBefore * carlab::YawAfterHold(Before(car), c.kmh, c.held));
    }
  }
}

TEST(CarFeel, ALaneChangeOnTheKeysSettlesWithoutAWeave) {
  ASSERT_EQ(Cars().size(), 6u);
  for (const auto& [id, car] : Cars()) {
    SCOPED_TRACE(id);
    const carlab::LaneChange lane = carlab::ChangeLane(car, 80);
    EXPECT_LE(lane.seconds, 3.5f);
    EXPECT_LE(lane.overshoot, 1.0f);
    EXPECT_LE(lane.peakYaw, 15.0f);
    EXPECT_GE(lane.peakYaw, 4.0f);  // it did change lanes
  }
}

TEST(CarFeel, ALetGoThrottleSlowsTheCarAndReverseIsAGentleGear) {
  ASSERT_EQ(Cars().size(), 6u);
  for (const auto& [id, car] : Cars()) {
    SCOPED_TRACE(id);
    const carlab::Stop coast = carlab::StopFrom(car, 50, false);
    EXPECT_GE(coast.metres, 40);   // coasting is not braking
    EXPECT_LE(coast.metres, 120);  // before the engine braked it rolled about 580 m
    EXPECT_LE(coast.seconds, 16);
    const carlab::Stop brake = carlab::StopFrom(car, 50, true);
    EXPECT_LE(brake.metres, 12);
    EXPECT_LE(carlab::CoastFor(car, 7, 5), 1.0f);  // a parking crawl stops by itself
    const float reverse = carlab::ReverseFor(car, 1);
    EXPECT_GE(reverse, 3);
    EXPECT_LE(reverse, 0.65f * carlab::ReverseFor(Before(car), 1));
  }
}

TEST(CarFeel, AWallMetAtAnAngleIsGlancedAndBouncedOff) {
  ASSERT_EQ(Cars().size(), 6u);
  for (const auto& [id, car] : Cars()) {
    SCOPED_TRACE(id);
    const carlab::Glance shallow = carlab::GlanceWall(car, 60, 30);
    ASSERT_TRUE(shallow.touched);
    EXPECT_GE(shallow.keptShare, 0.6f);  // slides along it
    EXPECT_GE(shallow.alongKmh, 35);
    EXPECT_LE(shallow.worstStepLoss, 15);
    const carlab::Glance steep = carlab::GlanceWall(car, 60, 60);
    ASSERT_TRUE(steep.touched);
    EXPECT_GE(steep.peakAwayKmh, 8);  // bounces off instead of sticking
    EXPECT_GE(steep.peakAwayKmh, carlab::GlanceWall(Before(car), 60, 60).peakAwayKmh + 5);
    EXPECT_LE(steep.worstStepLoss, 36);
  }
}

}  // namespace
}  // namespace curb::test
