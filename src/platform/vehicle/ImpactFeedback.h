#pragma once
// A hit is heard and felt: when the player car's body strikes something (a wall, a kerb's face, a
// parked car, a hard landing) a knock plays, louder and deeper the harder the hit, and the chase
// camera gives a short shake scaled by it (reduced motion turns the shake off in the camera). Light
// scrapes below a few km/h say nothing, and a long scrape along a wall knocks only when it hits anew.

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Engine.h"

namespace curb {

/// The knock's volume (0..1) and the camera's shake (metres) for a hit of `kmh`; 0 below the threshold.
float ImpactVolume(float kmh);
float ImpactShakeMetres(float kmh);

class ImpactFeedback : public EngineSystem {
 public:
  static constexpr float kThresholdKmh = 4.0f;

  /// Adds itself to `engine`, whose audio device must outlive it.
  explicit ImpactFeedback(Engine& engine);
  ~ImpactFeedback() override;
  ImpactFeedback(const ImpactFeedback&) = delete;
  ImpactFeedback& operator=(const ImpactFeedback&) = delete;

  void LateFrame() override;

  ChannelId channel() const { return channel_; }
  /// Hits that sounded so far.
  int knocks() const { return knocks_; }

 private:
  Engine& engine_;
  ChannelId channel_ = kNoChannel;
  int knocks_ = 0;
  double lastKnock_ = -1.0;
};

}  // namespace curb
