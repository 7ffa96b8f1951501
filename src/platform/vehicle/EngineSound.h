#pragma once
// The player car's engine note: one looping "engine" channel in the "Effects" mixer group whose
// pitch follows the revs (idle 800 rpm plays at 0.7, the 6500 rpm redline at 2.0) and whose volume
// rises with the throttle. It is silent while there is no shown player car, while the game is paused
// and while the engine is off.

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Engine.h"

namespace curb {

/// Pitch of the engine clip at `rpm`.
float EnginePitch(float rpm);
/// Volume of the engine clip at a throttle of −1..1.
float EngineVolume(float throttle);

class EngineSound : public EngineSystem {
 public:
  /// Adds itself to `engine`, whose audio device must outlive it.
  explicit EngineSound(Engine& engine);
  ~EngineSound() override;
  EngineSound(const EngineSound&) = delete;
  EngineSound& operator=(const EngineSound&) = delete;

  void LateFrame() override;

  ChannelId channel() const { return channel_; }
  bool playing() const { return playing_; }

 private:
  Engine& engine_;
  ChannelId channel_ = kNoChannel;
  bool playing_ = false;
};

}  // namespace curb
