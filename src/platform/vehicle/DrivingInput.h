#pragma once
// Driving the current car: arrows or WASD to drive and steer, space to brake, plus the on-screen
// controls of the chosen control scheme (OnScreenControls.h) and a gamepad's stick. Keys win over
// the on-screen controls where both ask something. A recorded track, when one plays, drives instead.
// Under a modal panel (pause, a level's end, the speed-camera view ...) and while the game is held
// (a full-screen ad) nothing the player does reaches the car: it is let go and rolls on by itself.

#include "platform/scene/Component.h"
#include "platform/vehicle/DigitalSteering.h"

namespace curb {

class DrivingInput : public Component {
 public:
  /// Whether the player's input may drive the car now: no modal panel is up and the game is not held.
  static bool Drives(const Engine& engine);
  /// While true the keyboard is ignored (a recorded track is playing).
  static bool suppressed;
  void OnUpdate() override;

 private:
  DigitalSteering steering_;
};

}  // namespace curb
