#pragma once
// The sound output the game plays through: channels, each bound to one clip with its own volume,
// pitch and loop flag, routed into a mixer group whose gain is shared by all its channels.
// A channel is a single voice: playing it again restarts it, it never layers a second copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace curb {

using ChannelId = uint32_t;
inline constexpr ChannelId kNoChannel = 0;  ///< never handed out

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  /// New stopped channel. `clip` must outlive the channel; a null or empty clip gives a silent
  /// channel (logged once). volume 0..1, pitch is a speed factor (1 = as recorded).
  virtual ChannelId CreateChannel(const AudioClip* clip, std::string mixerGroup, float volume,
                                  float pitch, bool loop) = 0;
  virtual void DestroyChannel(ChannelId id) = 0;
  /// Starts from the beginning of the clip; restarts a playing channel.
  virtual void Play(ChannelId id) = 0;
  /// Stops; harmless on a stopped channel.
  virtual void Stop(ChannelId id) = 0;
  /// False once a non-looping clip has played to its end, and for unknown channels.
  virtual bool IsPlaying(ChannelId id) const = 0;
  virtual void SetVolume(ChannelId id, float volume) = 0;  ///< 0..1, clamped
  virtual void SetPitch(ChannelId id, float pitch) = 0;    ///< clamped to 0.05..8
  /// Gain shared by every channel of the group, present and future (default 1, clamped 0..1).
  virtual void SetGroupGain(std::string_view group, float gain) = 0;
  /// What the channel is heard at: its volume times its group's gain; 0 for unknown channels.
  virtual float Gain(ChannelId id) const = 0;
  /// Once per frame with the real time that passed, in seconds.
  virtual void Update(double realSeconds) = 0;
};

/// Headless: the null device. Otherwise the sound card through OpenAL; when no device opens, one log
/// line "audio: no sound device (<why>); playing silently" and the null device.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);

/// Opens a real device or returns null after filling `why`.
using RealAudioOpener = std::function<std::unique_ptr<AudioDevice>(std::string& why)>;
/// As above with the real device's opener given (tests pass one that fails).
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless, const RealAudioOpener& openReal);

}  // namespace curb
