#pragma once
// Spins an object about its own z axis, in scaled time. A coin, stood on its edge by its prefab,
// spins about the vertical this way.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class RotatorZ : public Component {
 public:
  float rotationVelocityZ = 100.0f;  ///< degrees per second; negative spins the other way

  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
