/*
 * Turns throttle and signed speed into a drive force, and keeps a gear and engine revs for display
 * or sound. The two paths are independent: DriveForce multiplies AvailableForce by Fade and reads
 * neither gear nor revs. Update carries the state from step to step and picks the gear first,
 * because the rev target divides by that gear's redline speed.
 */
#include "platform/physics/Powertrain.h"

#include <algorithm>
#include <cmath>

namespace curb::physics {
namespace {

constexpr float kFadeBand = 0.03f;        // share of top speed over which the drive fades out
constexpr float kUpshiftShare = 0.95f;    // of the gear's redline speed
constexpr float kDownshiftShare = 0.8f;   // of the lower gear's redline speed, so gears do not hunt
constexpr float kReverseEngage = 0.5f / 3.6f;  // m/s

// At a top speed of 50 m/s the band is 1.5 m/s wide: full drive up to 48.5, half at 49.25, none
// from 50 on. `top` must be above zero.
float Fade(float speed, float top) {
  return std::clamp((top - speed) / (kFadeBand * top), 0.0f, 1.0f);
}

}  // namespace

Powertrain::Powertrain(const VehicleDef& def)
    : def_(def), topSpeed_(def.topSpeedKmh / 3.6f), reverseTopSpeed_(def.reverseTopSpeedKmh / 3.6f),
      rpm_(def.idleRpm) {}

float Powertrain::AvailableForce(float speed) const {
  float force = def_.maxDriveForce;
  // Force is power / speed; the 1 m/s floor keeps it finite at rest. Zero power leaves just the
  // force cap.
  if (def_.enginePower > 0.0f) force = std::min(force, def_.enginePower / std::max(std::fabs(speed), 1.0f));
  return force;
}

float Powertrain::DriveForce(float throttle, float speed) const {
  if (throttle > 0.0f) return throttle * AvailableForce(speed) * Fade(std::max(speed, 0.0f), topSpeed_);
  if (throttle < 0.0f)
    return throttle * def_.reverseDriveShare * AvailableForce(speed) * Fade(std::max(-speed, 0.0f), reverseTopSpeed_);
  return 0.0f;
}

float Powertrain::RedlineSpeed(int gear) const {
  if (gear < 0) return reverseTopSpeed_ * def_.reverseGearRatio;
  return topSpeed_ * def_.gearRatios[static_cast<size_t>(gear - 1)];
}

void Powertrain::Update(float speed, float throttle, bool engineRunning, float dt) {
  const int topGear = static_cast<int>(def_.gearRatios.size());
  if (speed < -kReverseEngage || (throttle < 0.0f && speed < kReverseEngage)) {
    gear_ = -1;
  } else {
    if (gear_ < 1) gear_ = 1;
    // The gap between both shares prevents flutter: with a first-gear redline at 10 m/s, second
    // engages at 9.5 and drops back below 8.
    const float s = std::fabs(speed);
    while (gear_ < topGear && s >= kUpshiftShare * RedlineSpeed(gear_)) ++gear_;
    while (gear_ > 1 && s < kDownshiftShare * RedlineSpeed(gear_ - 1)) --gear_;
  }
  float target = 0.0f;
  if (engineRunning) {
    rpm_ = std::max(rpm_, def_.idleRpm);  // a started engine turns at idle at once
    target = std::clamp(def_.redlineRpm * std::fabs(speed) / RedlineSpeed(gear_), def_.idleRpm, def_.redlineRpm);
  }
  const float rise = def_.rpmRise * def_.redlineRpm * dt;
  const float fall = def_.rpmFall * def_.redlineRpm * dt;
  rpm_ += std::clamp(target - rpm_, -fall, rise);
  if (engineRunning) rpm_ = std::clamp(rpm_, def_.idleRpm, def_.redlineRpm);
}

}  // namespace curb::physics
