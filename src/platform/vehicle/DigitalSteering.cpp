#include "platform/vehicle/DigitalSteering.h"

#include <algorithm>
#include <cmath>

namespace curb {
namespace {

// 0 standing (or below the full-lock speed), 1 at the fast speed and above.
float Share(const DigitalSteerTuning& t, float speedKmh) {
  const float span = std::max(t.fastKmh - t.fullLockKmh, 1.0f);
  return std::clamp((std::fabs(speedKmh) - t.fullLockKmh) / span, 0.0f, 1.0f);
}

}  // namespace

float DigitalSteering::Lock(const DigitalSteerTuning& t, float speedKmh) {
  // Falls with the square of speed past the full-lock speed (the side force a given lock asks for
  // grows so), reaching lockFast at the fast speed and going on falling beyond it.
  const float over = std::max(std::fabs(speedKmh) - t.fullLockKmh, 0.0f);
  const float at = std::max(t.fastKmh - t.fullLockKmh, 1.0f);
  const float k = (1.0f / std::clamp(t.lockFast, 0.01f, 1.0f) - 1.0f) / (at * at);
  return 1.0f / (1.0f + k * over * over);
}

float DigitalSteering::Step(const DigitalSteerTuning& t, float keys, float speedKmh, float dt) {
  const float s = Share(t, speedKmh);
  const float target = std::clamp(keys, -1.0f, 1.0f);
  // Turning in is toward the held side and away from the centre; anything else is coming back
  // (a release, or a switch to the other side, which passes the centre at the return rate).
  const bool out = target != 0.0f && (share_ == 0.0f || (target > 0.0f) == (share_ > 0.0f));
  const float rate = out ? t.rampAtRest + (t.rampFast - t.rampAtRest) * s
                         : t.returnAtRest + (t.returnFast - t.returnAtRest) * s;
  const float reach = std::max(rate, 0.0f) * std::max(dt, 0.0f);
  share_ += std::clamp(target - share_, -reach, reach);
  return share_ * Lock(t, speedKmh);
}

void DigitalSteering::Follow(const DigitalSteerTuning& t, float steer, float speedKmh) {
  share_ = std::clamp(steer / Lock(t, speedKmh), -1.0f, 1.0f);
}

}  // namespace curb
