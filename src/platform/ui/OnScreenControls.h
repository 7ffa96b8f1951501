#pragma once
// The driving controls drawn over the game for the global mobile control scheme
// (VehicleController::controlScheme):
//   0  arrow buttons: steer left and right (bottom left)
//   1  tilt: steering follows the gamepad stick, else the mouse across the window
//   2  steering wheel (bottom left), turned by dragging it; it springs back when let go
// and in every scheme a gas and a brake pedal (bottom right, above the speedometer). Keys still
// drive in every scheme (DrivingInput). Positions are in canvas reference pixels (UiLayout.h).

#include <glm/glm.hpp>

#include "platform/ui/UiElement.h"

namespace curb {

struct OnScreenLayout {
  bool arrows = false;  ///< scheme 0
  bool wheel = false;   ///< scheme 2
  UiRect left, right;   ///< arrow buttons
  glm::vec2 wheelCenter{0.0f};
  float wheelRadius = 0.0f;
  UiRect gas, brake;
};

/// Where the controls of `scheme` sit on a canvas of `canvasSize` reference pixels.
OnScreenLayout LayoutControls(int scheme, glm::vec2 canvasSize);

/// What the on-screen controls ask of the car this frame.
struct OnScreenDrive {
  float steer = 0.0f;     ///< −1..1, positive right
  float throttle = 0.0f;  ///< 0..1 (gas pedal)
  float reverse = 0.0f;   ///< 0..1 (brake pedal: brakes, then backs up)
  bool tilt = false;      ///< steer comes from tilt and replaces the keys' zero
};

class OnScreenControls {
 public:
  /// The controls the window feeds and DrivingInput reads (one set per process, like the scheme).
  static OnScreenControls& Shared();

  /// One frame. `pointer` in canvas reference pixels; `down` is false while the press belongs to
  /// other UI. `stickX` −1..1 from a gamepad (0 when none); `dt` real seconds.
  void Update(int scheme, glm::vec2 canvasSize, glm::vec2 pointer, bool down, bool padConnected, float stickX,
              float dt);
  /// Lets go of everything (no car, paused, window lost focus).
  void Release();

  const OnScreenDrive& drive() const { return drive_; }
  float wheelDegrees() const { return wheelDegrees_; }  ///< the drawn wheel's turn, positive right
  bool leftHeld() const { return held_ == Held::Left; }
  bool rightHeld() const { return held_ == Held::Right; }
  bool gasHeld() const { return held_ == Held::Gas; }
  bool brakeHeld() const { return held_ == Held::Brake; }

  static constexpr float kWheelLockDegrees = 135.0f;  ///< full steer
  static constexpr float kWheelReturnDegreesPerSecond = 400.0f;

 private:
  enum class Held { None, Left, Right, Wheel, Gas, Brake };
  Held held_ = Held::None;
  bool wasDown_ = false;
  float wheelDegrees_ = 0.0f;
  float grabAngle_ = 0.0f;  // pointer angle at the last frame of a wheel drag, degrees
  OnScreenDrive drive_;
};

}  // namespace curb
