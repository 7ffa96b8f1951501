#pragma once
// The arrow that shows the player the way: every frame it turns its forward axis to the goal, with
// world up as up. Without a goal, or once the goal is destroyed, it keeps its orientation.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class ArrowScript : public Component {
 public:
  static ArrowScript* instance;  ///< the arrow created last

  GameObject* targetPosition = nullptr;  ///< what the arrow points at; optional

  ~ArrowScript() override;
  void OnCreate() override;
  void OnUpdate() override;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
