#include "replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

namespace curb {

void ReplayPlayback::Start(int steps) {
  steps_ = std::max(steps, 0);
  cursor_ = 0;
  speed_ = 1;
  paused_ = false;
}

void ReplayPlayback::Advance(double realSeconds) {
  if (paused_ || !(realSeconds > 0)) return;
  // Held to 1/1024 of a step: a frame of 1/60 s in single precision moves exactly one step at 1x,
  // so stepping and playing stay on whole steps.
  cursor_ += std::round(realSeconds * 60.0 * speed() * 1024.0) / 1024.0;
  if (cursor_ >= lastStep()) {
    cursor_ = lastStep();
    paused_ = true;
  }
}

void ReplayPlayback::TogglePause() {
  if (paused_ && cursor_ >= lastStep()) cursor_ = 0;
  paused_ = !paused_;
}

void ReplayPlayback::Step() {
  paused_ = true;
  // From between two steps (after 0.25x), the next whole one.
  cursor_ = std::min(std::floor(cursor_) + 1.0, static_cast<double>(lastStep()));
}

void ReplayPlayback::SetSpeed(int index) { speed_ = std::clamp(index, 0, kSpeedCount - 1); }

}  // namespace curb
