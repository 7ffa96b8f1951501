/*
 * Turns the car's pose and the chosen mode into a camera pose. Place and Orbit only change stored
 * state; View reads it and aims every mode at a point 1 m above the car.
 */
#include "replay/ReplayCameras.h"

#include <algorithm>
#include <cmath>

namespace curb {
namespace {

glm::quat Looking(glm::vec3 from, glm::vec3 at) {
  glm::vec3 dir = at - from;
  // Normalizing a vector of almost no length would give no usable direction.
  if (glm::length(dir) < 1e-3f) dir = glm::vec3(0, 0, -1);
  return glm::quatLookAt(glm::normalize(dir), glm::vec3(0, 1, 0));
}

}  // namespace

const char* ReplayCameras::Name(Mode mode) {
  switch (mode) {
    case kChase:
      return "CHASE";
    case kOrbit:
      return "ORBIT";
    case kTrackside:
      return "TRACKSIDE";
    default:
      return "";
  }
}

void ReplayCameras::Place(glm::vec3 middle, glm::quat middleRotation) {
  glm::vec3 right = middleRotation * glm::vec3(1, 0, 0);
  right.y = 0;
  // A car lying on its side can have its right axis near vertical, with nothing left once
  // flattened; world X stands in.
  right = glm::length(right) > 1e-3f ? glm::normalize(right) : glm::vec3(1, 0, 0);
  post_ = middle + right * 12.0f + glm::vec3(0, 4.0f, 0);
}

void ReplayCameras::Orbit(float yaw, float pitch, float zoom) {
  yaw_ += yaw;
  // The upper limit stays below a quarter turn (about 1.571), where the view would run parallel to
  // the up vector.
  pitch_ = std::clamp(pitch_ + pitch, 0.05f, 1.4f);
  distance_ = std::clamp(distance_ - zoom, 3.0f, 40.0f);
}

ChasePose ReplayCameras::View(glm::vec3 car, glm::quat carRotation, double realSeconds, bool cut) {
  const glm::vec3 look = car + glm::vec3(0, 1.0f, 0);
  ChasePose pose;
  switch (mode_) {
    case kChase: {
      const ChasePose target = ChaseTarget(rig_, car, carRotation * glm::vec3(0, 0, -1));
      // The exponential makes easing independent of frame rate: 1/60 s covers about 9.5% of the
      // gap, and two such frames cover as much as one of 1/30 s.
      const float k = cut ? 1.0f : 1.0f - std::exp(-6.0f * static_cast<float>(std::max(realSeconds, 0.0)));
      chase_.position += (target.position - chase_.position) * k;
      pose.position = chase_.position;
      break;
    }
    case kOrbit:
      pose.position = look + distance_ * glm::vec3(std::cos(pitch_) * std::sin(yaw_), std::sin(pitch_),
                                                   std::cos(pitch_) * std::cos(yaw_));
      break;
    default:
      pose.position = post_;
      break;
  }
  if (cut && mode_ != kChase) chase_.position = ChaseTarget(rig_, car, carRotation * glm::vec3(0, 0, -1)).position;
  pose.rotation = Looking(pose.position, look);
  return pose;
}

}  // namespace curb
