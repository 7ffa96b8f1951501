#pragma once
// Bobs an object between two world heights on a sine, starting at the middle and going up first; one
// cycle takes 360 / velocity seconds of scaled time.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class UpDown : public Component {
 public:
  float minY = 0.0f;        ///< lowest world height
  float maxY = 5.0f;        ///< highest world height
  float velocity = 100.0f;  ///< phase speed, degrees per second

  void OnStart() override;
  void OnUpdate() override;

  float phase() const { return alpha; }

  static void Register(ComponentRegistry& registry);

 private:
  float halrfAmp = 5.0f;  // half the travel
  float center = 2.5f;
  float alpha = 0.0f;     // radians, [0, 2π)
};

}  // namespace curb
