#pragma once
// What every audio device shares: the channel table, mixer group gains, checked ids and clean
// values. A device only says how a voice starts, stops and hears a new gain or pitch.

#include <map>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace curb {

class AudioDeviceBase : public AudioDevice {
 public:
  struct Channel {
    const AudioClip* clip = nullptr;  ///< null when silent
    std::string group;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
  };

  ChannelId CreateChannel(const AudioClip* clip, std::string mixerGroup, float volume, float pitch,
                          bool loop) final;
  void DestroyChannel(ChannelId id) final;
  void Play(ChannelId id) final;
  void Stop(ChannelId id) final;
  void SetVolume(ChannelId id, float volume) final;
  void SetPitch(ChannelId id, float pitch) final;
  void SetGroupGain(std::string_view group, float gain) final;
  float Gain(ChannelId id) const final;

 protected:
  // Hooks, called with a known id after the table is updated. A silent channel (null clip) still
  // reaches Started; it must not sound.
  virtual void Created(ChannelId id, const Channel& channel) = 0;
  virtual void Destroyed(ChannelId id) = 0;
  virtual void Started(ChannelId id, const Channel& channel) = 0;
  virtual void Stopped(ChannelId id) = 0;
  virtual void GainChanged(ChannelId id, float gain) = 0;
  virtual void PitchChanged(ChannelId id, float pitch) = 0;

  /// The channel, or null without a log line.
  const Channel* Find(ChannelId id) const;
  float GainOf(const Channel& channel) const;

 private:
  Channel* Require(ChannelId id, std::string_view action);

  std::map<ChannelId, Channel> channels_;
  std::map<std::string, float, std::less<>> groupGains_;
  ChannelId nextId_ = 1;
};

}  // namespace curb
