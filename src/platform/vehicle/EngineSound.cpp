/*
 * Keeps one looping channel in step with the active player car. Each late frame decides whether
 * the engine should be heard, then sets the pitch from the revs and the volume from the throttle.
 * The channel is made when first wanted and kept through every stop until the destructor, so
 * playing_ tells when to start or stop it.
 */
#include "platform/vehicle/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

constexpr float kIdleRpm = 800.0f;
constexpr float kRedlineRpm = 6500.0f;

}  // namespace

float EnginePitch(float rpm) {
  float t = std::clamp((rpm - kIdleRpm) / (kRedlineRpm - kIdleRpm), 0.0f, 1.0f);
  // Linear between the two: 3650 rpm is halfway, so t = 0.5 and the pitch is 1.35.
  return 0.7f + 1.3f * t;
}

// Reversing is as loud as driving forward: -1 and 1 both give 0.65.
float EngineVolume(float throttle) { return 0.35f + 0.3f * std::clamp(std::fabs(throttle), 0.0f, 1.0f); }

EngineSound::EngineSound(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

EngineSound::~EngineSound() {
  engine_.RemoveSystem(this);
  if (channel_ != kNoChannel) engine_.audio().DestroyChannel(channel_);
}

void EngineSound::LateFrame() {
  AudioDevice& audio = engine_.audio();
  VehicleController* car = VehicleController::activePlayer;
  const bool wanted = car && car->gameObject().shown() && car->engineRunning && engine_.timeScale() > 0.0f &&
                      !engine_.held();  // a full-screen ad has the sound to itself
  if (!wanted) {
    if (playing_) audio.Stop(channel_);
    playing_ = false;
    return;
  }
  if (channel_ == kNoChannel) {
    channel_ = audio.CreateChannel(ClipLibrary::Shared().Find("engine"), "Effects", EngineVolume(0), EnginePitch(kIdleRpm), true);
  }
  audio.SetPitch(channel_, EnginePitch(car->engineRpm()));
  audio.SetVolume(channel_, EngineVolume(car->throttleInput));
  if (!playing_) audio.Play(channel_);
  playing_ = true;
}

}  // namespace curb
