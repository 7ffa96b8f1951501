#include <gtest/gtest.h>

#include "platform/vehicle/DigitalSteering.h"

namespace curb::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames until a key held at `kmh` from the centre reaches its lock, and until a release brings it back.
struct Ramp {
  int in = 0, back = 0;
  float reached = 0;
};

Ramp RampAt(float kmh) {
  const DigitalSteerTuning t;
  DigitalSteering s;
  Ramp r;
  while (r.in < 600 && s.Step(t, 1, kmh, kFrame) < DigitalSteering::Lock(t, kmh) - 1e-6f) ++r.in;
  r.reached = s.Step(t, 1, kmh, kFrame);
  while (r.back < 600 && s.Step(t, 0, kmh, kFrame) > 0) ++r.back;
  return r;
}

TEST(DigitalSteering, TheLockNarrowsAndTheRampSlowsWithSpeed) {
  const DigitalSteerTuning t;
  struct Case {
    float kmh, lockAtLeast, lockAtMost;
    int framesInAtLeast, framesInAtMost;
  } cases[] = {
      {0, 1.0f, 1.0f, 13, 16},       // a quarter second to full lock standing
      {10, 1.0f, 1.0f, 13, 16},      // full lock at parking speeds
      {24, 0.6f, 0.75f, 14, 18},
      {50, 0.18f, 0.24f, 16, 22},
      {100, 0.049f, 0.051f, 28, 31},  // lockFast, half a second to reach it
      {113, 0.03f, 0.045f, 28, 31},
  };
  float lastLock = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    const float lock = DigitalSteering::Lock(t, c.kmh);
    EXPECT_GE(lock, c.lockAtLeast);
    EXPECT_LE(lock, c.lockAtMost);
    EXPECT_LE(lock, lastLock);
    lastLock = lock;
    EXPECT_FLOAT_EQ(DigitalSteering::Lock(t, -c.kmh), lock);  // backing up is the same
    const Ramp r = RampAt(c.kmh);
    EXPECT_GE(r.in, c.framesInAtLeast);
    EXPECT_LE(r.in, c.framesInAtMost);
    EXPECT_FLOAT_EQ(r.reached, lock);
    EXPECT_LT(r.back, r.in);  // it comes back faster than it went out
  }
}

TEST(DigitalSteering, ASwitchOfSidesPassesTheCentreAndAnAnalogueDeviceHandsOver) {
  const DigitalSteerTuning t;
  DigitalSteering s;
  for (int i = 0; i < 30; ++i) s.Step(t, 1, 0, kFrame);
  EXPECT_FLOAT_EQ(s.share(), 1);
  // Straight to the other key: back at the return rate, then out at the ramp rate.
  const float first = s.Step(t, -1, 0, kFrame);
  EXPECT_NEAR(first, 1 - t.returnAtRest * kFrame, 1e-5f);
  int frames = 1;
  while (s.Step(t, -1, 0, kFrame) > -1 && frames < 600) ++frames;
  EXPECT_NEAR(frames, 60 / t.returnAtRest + 60 / t.rampAtRest, 2);
  // A stick at half right, then the keys let go: they start from where the stick was.
  s.Follow(t, 0.5f, 0);
  EXPECT_FLOAT_EQ(s.share(), 0.5f);
  EXPECT_LT(s.Step(t, 0, 0, kFrame), 0.5f);
  // Time standing still (a paused game) turns nothing.
  const float held = s.share();
  EXPECT_FLOAT_EQ(s.Step(t, 1, 0, 0), held);
}

}  // namespace
}  // namespace curb::test
