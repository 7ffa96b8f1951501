/*
 * Polls the car script's Health each frame and answers a drop with sound, rumble, camera shake and
 * a flash sequence. The sequence runs on across frames by itself, while OnUpdate only keeps the
 * last value for comparison.
 */
#include "game/HeartFeedback.h"

#include "game/MyCarScript.h"
#include "platform/scene/Engine.h"
#include "platform/input/Input.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/AudioManager.h"

namespace curb {

void HeartFeedback::OnUpdate() {
  const int health = MyCarScript::CS ? MyCarScript::CS->Health : -1;
  // Health doubles as the index of the lost heart: falling from 3 to 2 flashes Heart[2], the third
  // one. A value of -1 means no car script, so the first reading and a vanished script trigger
  // nothing.
  if (lastHealth_ >= 0 && health >= 0 && health < lastHealth_) HeartLost(health);
  lastHealth_ = health;
}

void HeartFeedback::HeartLost(int index) {
  AudioManager::PlaySound("HitSound");
  engine().input().Rumble(RumbleStrength, RumbleStrength, RumbleSeconds);
  ChaseCamera::Shake(ShakeMetres);
  // An index outside the list gives null, and the veil still plays without a heart.
  UiImage* heart = index >= 0 && index < static_cast<int>(Heart.size()) ? Heart[index] : nullptr;
  StartSequence(Flash(heart));
}

Sequence HeartFeedback::Flash(UiImage* heart) {
  // Real time: the flash finishes even when the hit ends the level or the player pauses.
  const glm::vec4 normal = heart ? heart->color : glm::vec4(1.0f);
  // With reduced motion the lost heart turns red for the same time, without the veil or blinking.
  const bool still = engine().display().reducedMotion;
  if (HitFlash && !still) HitFlash->SetShown(true);
  constexpr double kBlink = 0.1;
  for (double t = 0; t < FlashSeconds; t += kBlink) {
    // Adding 0.5 rounds to the nearest step, so small errors in the summed time cannot skip a
    // blink. Over 0.6 s, steps 0, 2 and 4 are lit.
    const bool lit = still || static_cast<int>(t / kBlink + 0.5) % 2 == 0;
    if (heart) heart->color = lit ? glm::vec4(1, 0.35f, 0.2f, 1) : glm::vec4(1, 1, 1, 0.3f);
    // The veil goes after about 0.3 s, while the heart blinks on.
    if (HitFlash && t >= 0.3) HitFlash->SetShown(false);
    co_await WaitRealSeconds(kBlink);
  }
  if (heart) heart->color = normal;
  if (HitFlash) HitFlash->SetShown(false);
}

void HeartFeedback::Register(ComponentRegistry& registry) {
  registry.Register<HeartFeedback>("HeartFeedback")
      .Field("Heart", &HeartFeedback::Heart)
      .Field("HitFlash", &HeartFeedback::HitFlash)
      .Field("FlashSeconds", &HeartFeedback::FlashSeconds)
      .Field("RumbleStrength", &HeartFeedback::RumbleStrength)
      .Field("RumbleSeconds", &HeartFeedback::RumbleSeconds)
      .Field("ShakeMetres", &HeartFeedback::ShakeMetres);
}

}  // namespace curb
