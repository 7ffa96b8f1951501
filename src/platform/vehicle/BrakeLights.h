#pragma once
// Lights the tail lamps of a car's model while the driver brakes: every frame it copies the brake
// input of the VehicleController on its object into the brake glow of that object's MeshRenderer.

#include "platform/scene/Component.h"

namespace curb {

class BrakeLights : public Component {
 public:
  void OnUpdate() override;
};

}  // namespace curb
