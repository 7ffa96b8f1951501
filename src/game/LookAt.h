#pragma once
// Keeps an object facing another one: every frame its forward axis turns to the other's world
// position, with world up as up. Without an object to face (or once it is destroyed) it keeps its
// orientation.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class LookAt : public Component {
 public:
  GameObject* lookAt = nullptr;  ///< what the object faces; optional

  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
