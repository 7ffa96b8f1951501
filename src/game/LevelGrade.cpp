#include "game/LevelGrade.h"

#include <algorithm>
#include <cmath>

namespace curb {

BayFit FitInBay(glm::vec3 carPosition, glm::quat carRotation, glm::vec3 bayPosition, glm::quat bayRotation) {
  const glm::quat toBay = glm::inverse(bayRotation);
  const glm::vec3 local = toBay * (carPosition - bayPosition);
  const glm::vec3 heading = toBay * (carRotation * glm::vec3(0, 0, -1));
  BayFit fit;
  fit.offset = std::abs(local.x);
  // Forward in or reversed in alike: the angle to the line, not to one of its directions.
  const float flat = std::hypot(heading.x, heading.z);
  fit.angle = flat > 1e-6f ? glm::degrees(std::atan2(std::abs(heading.x), std::abs(heading.z))) : 90.0f;
  return fit;
}

int ParkingPrecision(float offset, float angleDegrees) {
  // NaN or negative input (a broken transform) counts as the worst stand, never as a perfect one.
  auto share = [](float v, float full) { return std::isnan(v) ? 1.0f : std::clamp(std::abs(v) / full, 0.0f, 1.0f); };
  const float p = 100.0f * (1.0f - 0.5f * share(offset, kFullOffset) - 0.5f * share(angleDegrees, kFullAngle));
  return std::clamp(static_cast<int>(std::lround(p)), 0, 100);
}

int ParkingStars(const ParkingFinish& f, const ParkingBar& bar) {
  const int precision = ParkingPrecision(f.offset, f.angle);
  if (f.hearts >= 3 && f.timeLeft >= bar.threeStarTimeLeft && precision >= bar.threeStarPrecision) return 3;
  if (f.hearts >= 2 && f.timeLeft >= bar.twoStarTimeLeft && precision >= bar.twoStarPrecision) return 2;
  return 1;
}

int StuntStars(const StuntFinish& f, const StuntBar& bar) {
  auto within = [&](float limit) { return limit <= 0 || f.seconds <= limit; };
  if (f.resets <= 0 && within(bar.par)) return 3;
  if (f.resets <= 1 && within(bar.twoStarTime)) return 2;
  return 1;
}

}  // namespace curb
