#pragma once
// The device for headless runs and tests: plays nothing, records every request, and keeps time so
// that a non-looping channel stops when its clip would have ended at its pitch.

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDeviceBase.h"

namespace curb {

struct AudioEvent {
  enum class Kind { Create, Play, Stop, Destroy };
  Kind kind;
  ChannelId channel;
  std::string clip;  ///< clip name; empty for a silent channel
  bool operator==(const AudioEvent&) const = default;
};

class NullAudioDevice final : public AudioDeviceBase {
 public:
  bool IsPlaying(ChannelId id) const override;
  void Update(double realSeconds) override;

  /// Every request in order, including ones that changed nothing (a stop of a stopped channel).
  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  /// Seconds of clip played since the last start, at the channel's pitch.
  double Position(ChannelId id) const;

 private:
  struct Voice {
    bool playing = false;
    double position = 0;  // seconds into the clip
  };

  void Created(ChannelId id, const Channel& channel) override;
  void Destroyed(ChannelId id) override;
  void Started(ChannelId id, const Channel& channel) override;
  void Stopped(ChannelId id) override;
  void GainChanged(ChannelId, float) override {}
  void PitchChanged(ChannelId, float) override {}
  void Record(AudioEvent::Kind kind, ChannelId id);

  std::map<ChannelId, Voice> voices_;
  std::vector<AudioEvent> events_;
};

}  // namespace curb
