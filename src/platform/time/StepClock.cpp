#include "platform/time/StepClock.h"

#include <cmath>

namespace curb {

int StepClock::Advance(double seconds) {
  if (seconds > 0 && std::isfinite(seconds)) owed_ += seconds;
  // A frame a hair short of a step still takes it (the debt is carried), so a 60 Hz display's jitter
  // gives one step a frame instead of now none, now two.
  constexpr double kSlack = 1e-4;
  const double due = std::floor((owed_ + kSlack) / kStep);
  if (due >= kMaxStepsPerFrame) {
    owed_ = 0;
    return kMaxStepsPerFrame;
  }
  owed_ -= due * kStep;
  return static_cast<int>(due);
}

}  // namespace curb
