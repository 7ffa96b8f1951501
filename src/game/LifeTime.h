#pragma once
// Removes its object a while after it starts (scaled time; hiding the object does not stop the clock).

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class LifeTime : public Component {
 public:
  float lifeTime = 2.0f;  ///< seconds; 0 or less removes the object in the frame it starts

  void OnStart() override;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
