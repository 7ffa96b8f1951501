/*
 * Turns the active player car's hits into a knock and a camera shake. VehicleController gathers
 * the hardest impact of its physics steps, and LateFrame() collects it and plays it unless the
 * last knock was too recent. Volume and shake share Strength(), so both are 0 below the threshold.
 */
#include "platform/vehicle/ImpactFeedback.h"

#include <algorithm>

#include "platform/audio/ClipLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

constexpr float kFullKmh = 50.0f;      // a hit this hard knocks at full volume and shakes the most
constexpr float kMaxShake = 0.3f;      // metres
constexpr double kKnockGap = 0.12;     // s between knocks, so a scrape does not rattle

float Strength(float kmh) {
  // The negated test also sends a NaN speed to 0.
  if (!(kmh >= ImpactFeedback::kThresholdKmh)) return 0.0f;
  return std::clamp(kmh / kFullKmh, 0.0f, 1.0f);
}

}  // namespace

float ImpactVolume(float kmh) {
  const float s = Strength(kmh);
  // 4 km/h gives s = 0.08 and a volume of 0.31, 25 km/h gives 0.625, and 50 km/h or more gives 1.
  return s > 0.0f ? 0.25f + 0.75f * s : 0.0f;
}

float ImpactShakeMetres(float kmh) { return kMaxShake * Strength(kmh); }

ImpactFeedback::ImpactFeedback(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

ImpactFeedback::~ImpactFeedback() {
  engine_.RemoveSystem(this);
  if (channel_ != kNoChannel) engine_.audio().DestroyChannel(channel_);
}

void ImpactFeedback::LateFrame() {
  VehicleController* car = VehicleController::activePlayer;
  if (!car) return;
  const float hit = car->TakeImpactKmh();
  if (!car->gameObject().shown() || engine_.held() || ImpactVolume(hit) <= 0.0f) return;
  const double now = engine_.time().time;
  // A negative lastKnock_ means none has played yet. If the clock has gone back, the last test
  // lets the knock through instead of staying silent until time catches up.
  if (lastKnock_ >= 0 && now - lastKnock_ < kKnockGap && now >= lastKnock_) return;
  lastKnock_ = now;
  AudioDevice& audio = engine_.audio();
  if (channel_ == kNoChannel)
    channel_ = audio.CreateChannel(ClipLibrary::Shared().Find("bump"), "Effects", 1.0f, 1.0f, false);
  audio.SetVolume(channel_, ImpactVolume(hit));
  audio.SetPitch(channel_, 1.15f - 0.3f * std::clamp(hit / kFullKmh, 0.0f, 1.0f));  // harder is deeper
  audio.Play(channel_);
  ChaseCamera::Shake(ImpactShakeMetres(hit));
  ++knocks_;
}

}  // namespace curb
