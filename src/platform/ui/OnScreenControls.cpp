#include "platform/ui/OnScreenControls.h"

#include <algorithm>
#include <cmath>

namespace curb {
namespace {

constexpr float kMargin = 36.0f;
constexpr float kArrowSize = 130.0f;
constexpr float kPedalWidth = 110.0f;
constexpr float kPedalHeight = 170.0f;
// The speedometer panel fills the bottom-right corner up to 24 + 90 reference pixels.
constexpr float kPedalBottom = 24.0f + 90.0f + 20.0f;

float AngleDegrees(glm::vec2 v) { return glm::degrees(std::atan2(v.y, v.x)); }

// Difference of two angles folded into −180..180, so a drag across the wheel's left side does not jump.
float Wrap(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

}  // namespace

OnScreenLayout LayoutControls(int scheme, glm::vec2 canvas) {
  OnScreenLayout l;
  l.arrows = scheme == 0;
  l.wheel = scheme == 2;
  const float bottom = canvas.y - kMargin;
  l.left = {{kMargin, bottom - kArrowSize}, {kArrowSize, kArrowSize}};
  l.right = {{kMargin + kArrowSize + 24.0f, bottom - kArrowSize}, {kArrowSize, kArrowSize}};
  l.wheelRadius = 120.0f;
  l.wheelCenter = {kMargin + l.wheelRadius, bottom - l.wheelRadius};
  const float pedalTop = canvas.y - kPedalBottom - kPedalHeight;
  l.gas = {{canvas.x - 24.0f - kPedalWidth, pedalTop}, {kPedalWidth, kPedalHeight}};
  l.brake = {{l.gas.min.x - 24.0f - kPedalWidth, pedalTop + 40.0f}, {kPedalWidth, kPedalHeight - 40.0f}};
  return l;
}

OnScreenControls& OnScreenControls::Shared() {
  static OnScreenControls controls;
  return controls;
}

void OnScreenControls::Release() {
  held_ = Held::None;
  wasDown_ = false;
  wheelDegrees_ = 0.0f;
  drive_ = {};
}

void OnScreenControls::Update(int scheme, glm::vec2 canvas, glm::vec2 p, bool down, bool padConnected, float stickX,
                              float dt) {
  const OnScreenLayout l = LayoutControls(scheme, canvas);
  if (down && !wasDown_) {
    held_ = Held::None;
    if (l.gas.Contains(p)) held_ = Held::Gas;
    else if (l.brake.Contains(p)) held_ = Held::Brake;
    else if (l.arrows && l.left.Contains(p)) held_ = Held::Left;
    else if (l.arrows && l.right.Contains(p)) held_ = Held::Right;
    else if (l.wheel && glm::distance(p, l.wheelCenter) <= l.wheelRadius) {
      held_ = Held::Wheel;
      grabAngle_ = AngleDegrees(p - l.wheelCenter);
    }
  }
  if (!down) held_ = Held::None;
  wasDown_ = down;

  // A held arrow or pedal lets go when the pointer slides off it, as a finger would.
  auto still = [&](const UiRect& r) { return r.Contains(p); };
  if ((held_ == Held::Left && !still(l.left)) || (held_ == Held::Right && !still(l.right)) ||
      (held_ == Held::Gas && !still(l.gas)) || (held_ == Held::Brake && !still(l.brake))) {
    held_ = Held::None;
  }

  if (held_ == Held::Wheel) {
    if (glm::distance(p, l.wheelCenter) > 8.0f) {  // too near the hub the angle is noise
      float a = AngleDegrees(p - l.wheelCenter);
      wheelDegrees_ = std::clamp(wheelDegrees_ + Wrap(a - grabAngle_), -kWheelLockDegrees, kWheelLockDegrees);
      grabAngle_ = a;
    }
  } else {
    float back = kWheelReturnDegreesPerSecond * std::max(dt, 0.0f);
    wheelDegrees_ = wheelDegrees_ > 0 ? std::max(0.0f, wheelDegrees_ - back) : std::min(0.0f, wheelDegrees_ + back);
  }

  drive_.throttle = held_ == Held::Gas ? 1.0f : 0.0f;
  drive_.reverse = held_ == Held::Brake ? 1.0f : 0.0f;
  drive_.tilt = scheme == 1;
  switch (scheme) {
    case 0: drive_.steer = held_ == Held::Left ? -1.0f : held_ == Held::Right ? 1.0f : 0.0f; break;
    case 1:
      if (padConnected) {
        drive_.steer = std::clamp(stickX, -1.0f, 1.0f);
      } else if (held_ == Held::None) {
        // The mouse across the middle 60% of the window is the phone's tilt; holding a pedal keeps it.
        drive_.steer = std::clamp((p.x - canvas.x * 0.5f) / (canvas.x * 0.3f), -1.0f, 1.0f);
      }
      break;
    case 2: drive_.steer = wheelDegrees_ / kWheelLockDegrees; break;
    default: drive_.steer = 0.0f; break;
  }
}

}  // namespace curb
