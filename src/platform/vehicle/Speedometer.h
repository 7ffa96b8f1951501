#pragma once
// The vehicle's speedometer panel: writes the active player car's speed in km/h, and the fill of a
// gauge image when one is set.

#include "platform/scene/Component.h"

namespace curb {

class UiImage;
class UiText;

class Speedometer : public Component {
 public:
  UiText* speedText = nullptr;
  UiImage* gauge = nullptr;
  float gaugeMaxKmh = 240.0f;
  void OnUpdate() override;
};

}  // namespace curb
