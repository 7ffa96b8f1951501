/*
 * Feeds StepClock wall-clock frame times and checks how many fixed steps each one yields and how
 * much time is carried to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/time/StepClock.h"

namespace curb {
namespace {

constexpr double kStep = StepClock::kStep;

// At 40 Hz the first frame of 1.5 steps takes 1 and carries 0.5; the next makes 2.0 and takes 2.
// The first jittery frame is 5e-5 s short of a step and still takes one, so Advance must allow
// that much slack.
TEST(StepClock, FramesTakeTheWholeStepsTheWallClockAllowsAndCarryTheRest) {
  struct Case {
    const char* what;
    std::vector<double> frames;  // wall-clock seconds of each frame
    std::vector<int> steps;      // steps due after each
  } cases[] = {
      {"a 60 Hz display", {kStep, kStep, kStep}, {1, 1, 1}},
      {"a display's jitter about the step takes one a frame", {kStep - 5e-5, kStep + 5e-5, kStep - 5e-5, kStep}, {1, 1, 1, 1}},
      {"120 Hz: every second frame", {kStep / 2, kStep / 2, kStep / 2, kStep / 2}, {0, 1, 0, 1}},
      {"40 Hz: the rest is carried", {1.5 * kStep, 1.5 * kStep, 1.5 * kStep, 1.5 * kStep}, {1, 2, 1, 2}},
      {"a slow window takes several", {0.1, 0.1}, {6, 6}},
      {"a stall takes at most the cap and drops the rest", {1.0, kStep}, {StepClock::kMaxStepsPerFrame, 1}},
      {"a clock that went back or broke adds nothing",
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), kStep},
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepClock clock;
    std::vector<int> got;
    for (double f : c.frames) got.push_back(clock.Advance(f));
    EXPECT_EQ(got, c.steps);
  }
}

TEST(StepClock, TheNextStepIsDueWhenTheCarriedTimeMakesOne) {
  StepClock clock;
  EXPECT_EQ(clock.Advance(0.25 * kStep), 0);
  EXPECT_NEAR(clock.untilNextStep(), 0.75 * kStep, 1e-12);
  // Feeding exactly the missing 0.75 of a step completes one and leaves a whole step to wait.
  EXPECT_EQ(clock.Advance(clock.untilNextStep()), 1);
  EXPECT_NEAR(clock.untilNextStep(), kStep, 1e-9);
}

}  // namespace
}  // namespace curb
