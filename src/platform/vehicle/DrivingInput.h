#pragma once
// Driving the current car: arrows or WASD to drive and steer, space to brake, plus the on-screen
// controls of the chosen control scheme (OnScreenControls.h) and a gamepad's stick. Keys win over
// the on-screen controls where both ask something. A recorded track, when one plays, drives instead.

#include "platform/scene/Component.h"

namespace curb {

class DrivingInput : public Component {
 public:
  /// While true the keyboard is ignored (a recorded track is playing).
  static bool suppressed;
  void OnUpdate() override;
};

}  // namespace curb
