#pragma once
// A lost heart is felt: the heart that went out flashes, a red veil pulses over the screen edge, the
// hit sound plays, the chase camera gives a small shake and a gamepad a short rumble. It watches the
// car script's hearts, so every way of losing one (an obstacle, a landing after a reset) is shown the
// same.

#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiImage;

class HeartFeedback : public Component {
 public:
  std::vector<UiImage*> Heart;  ///< the hearts display, in order (the car script's list)
  GameObject* HitFlash = nullptr;  ///< the red veil, hidden in the scene
  double FlashSeconds = 0.6;       ///< real seconds the lost heart flashes
  float RumbleStrength = 0.6f;     ///< 0..1
  double RumbleSeconds = 0.25;
  float ShakeMetres = 0.15f;       ///< the chase camera's shake at its strongest

  void OnUpdate() override;
  static void Register(ComponentRegistry& registry);

 private:
  void HeartLost(int index);
  Sequence Flash(UiImage* heart);
  int lastHealth_ = -1;
};

}  // namespace curb
