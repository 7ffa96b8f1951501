/*
 * Keeps the table of channels and group gains, and turns each request into a checked, clamped
 * change followed by a hook call to the concrete device. Requests that change or play a channel
 * look it up through Require, which logs an unknown id and drops the request, while Find and Gain
 * look up without logging. Volume and group gain are stored apart and multiplied only when asked
 * for.
 */
#include "platform/audio/AudioDeviceBase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace curb {
namespace {

constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 8.0f;

std::string Describe(ChannelId id) { return "audio: channel " + std::to_string(id); }

// A NaN from a caller's formula (say, a pitch from RPM) keeps the last good value rather than
// reaching the mixer.
bool Finite(float value, ChannelId id, std::string_view what) {
  if (std::isfinite(value)) return true;
  Log::Warning(Describe(id) + ": " + std::string(what) + " is not a number; kept the previous one");
  return false;
}

}  // namespace

ChannelId AudioDeviceBase::CreateChannel(const AudioClip* clip, std::string mixerGroup, float volume,
                                         float pitch, bool loop) {
  ChannelId id = nextId_++;
  // From here on a non-null clip has samples and a positive rate, so devices can divide by its
  // rate and rely on a length above zero.
  if (clip == nullptr || clip->samples.empty() || clip->sampleRate <= 0) {
    Log::Warning(Describe(id) + " in group '" + mixerGroup + "' has no playable clip" +
                 (clip ? " ('" + clip->name + "')" : std::string()) + "; it stays silent");
    clip = nullptr;
  }
  // There is no previous value to keep for a new channel, so a volume or pitch that is not finite
  // becomes 1.
  Channel channel{clip, std::move(mixerGroup), std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f,
                  std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f, loop};
  // The hook gets the stored entry; map references stay valid while other channels come and go.
  const Channel& stored = channels_.emplace(id, std::move(channel)).first->second;
  Created(id, stored);
  return id;
}

void AudioDeviceBase::DestroyChannel(ChannelId id) {
  if (!Require(id, "destroy")) return;
  // The hook runs before the erase so that the device can still look the channel up, as the null
  // device does to record its clip name.
  Destroyed(id);
  channels_.erase(id);
}

void AudioDeviceBase::Play(ChannelId id) {
  if (const Channel* channel = Require(id, "play")) Started(id, *channel);
}

void AudioDeviceBase::Stop(ChannelId id) {
  if (Require(id, "stop")) Stopped(id);
}

void AudioDeviceBase::SetVolume(ChannelId id, float volume) {
  Channel* channel = Require(id, "set volume");
  if (!channel || !Finite(volume, id, "volume")) return;
  channel->volume = std::clamp(volume, 0.0f, 1.0f);
  GainChanged(id, GainOf(*channel));
}

void AudioDeviceBase::SetPitch(ChannelId id, float pitch) {
  Channel* channel = Require(id, "set pitch");
  if (!channel || !Finite(pitch, id, "pitch")) return;
  channel->pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  PitchChanged(id, channel->pitch);
}

void AudioDeviceBase::SetGroupGain(std::string_view group, float gain) {
  if (!std::isfinite(gain)) {
    Log::Warning("audio: gain of group '" + std::string(group) + "' is not a number; kept the previous one");
    return;
  }
  auto it = groupGains_.find(group);
  // The gain is kept even if no channel uses the group yet, so channels created later pick it up
  // through GainOf.
  if (it == groupGains_.end()) it = groupGains_.emplace(std::string(group), 1.0f).first;
  it->second = std::clamp(gain, 0.0f, 1.0f);
  for (auto& [id, channel] : channels_) {
    if (channel.group == group) GainChanged(id, GainOf(channel));
  }
}

float AudioDeviceBase::Gain(ChannelId id) const {
  const Channel* channel = Find(id);
  return channel ? GainOf(*channel) : 0.0f;
}

const AudioDeviceBase::Channel* AudioDeviceBase::Find(ChannelId id) const {
  auto it = channels_.find(id);
  return it == channels_.end() ? nullptr : &it->second;
}

float AudioDeviceBase::GainOf(const Channel& channel) const {
  auto it = groupGains_.find(channel.group);
  // A volume of 0.5 in a group at 0.4 is heard at 0.2; a group never set counts as 1.
  return channel.volume * (it == groupGains_.end() ? 1.0f : it->second);
}

AudioDeviceBase::Channel* AudioDeviceBase::Require(ChannelId id, std::string_view action) {
  auto it = channels_.find(id);
  if (it != channels_.end()) return &it->second;
  Log::Warning("audio: " + std::string(action) + " on unknown channel " + std::to_string(id) + "; ignored");
  return nullptr;
}

}  // namespace curb
