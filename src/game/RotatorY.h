#pragma once
// Spins an object about its own up axis, in scaled time, so it stands still while the game is paused.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class RotatorY : public Component {
 public:
  float rotationVelocityY = 100.0f;  ///< degrees per second; negative spins the other way

  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
