#pragma once
// Keyboard driving for the current car: arrows or WASD to drive and steer, space to brake. A recorded
// track, when one plays, drives instead.

#include "platform/scene/Component.h"

namespace curb {

class DrivingInput : public Component {
 public:
  /// While true the keyboard is ignored (a recorded track is playing).
  static bool suppressed;
  void OnUpdate() override;
};

}  // namespace curb
