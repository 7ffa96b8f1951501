/*
 * Simulates playback with a clock instead of sound: starting sets a voice to zero, Update moves it
 * on by real time times pitch, and a voice that passes its clip's end wraps or stops. Clip, pitch
 * and loop flag are read from the base's channel table under the same id.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace curb {

bool NullAudioDevice::IsPlaying(ChannelId id) const {
  auto it = voices_.find(id);
  return it != voices_.end() && it->second.playing;
}

double NullAudioDevice::Position(ChannelId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? 0.0 : it->second.position;
}

void NullAudioDevice::Update(double realSeconds) {
  // Written as a negation so that NaN is turned away too.
  if (!(realSeconds > 0)) return;
  for (auto& [id, voice] : voices_) {
    if (!voice.playing) continue;
    // A playing voice has a table entry with a non-null clip, since Started refuses to mark a
    // silent channel as playing.
    const Channel& channel = *Find(id);
    const double length = channel.clip->seconds();
    voice.position += realSeconds * channel.pitch;
    if (voice.position < length) continue;
    if (channel.loop) {
      // Keeps the overshoot: 2.5 seconds into a 1-second loop becomes 0.5.
      voice.position = std::fmod(voice.position, length);
    } else {
      voice.playing = false;
      voice.position = length;
    }
  }
}

void NullAudioDevice::Created(ChannelId id, const Channel&) {
  voices_[id] = Voice{};
  Record(AudioEvent::Kind::Create, id);
}

void NullAudioDevice::Destroyed(ChannelId id) {
  Record(AudioEvent::Kind::Destroy, id);
  voices_.erase(id);
}

void NullAudioDevice::Started(ChannelId id, const Channel& channel) {
  voices_[id] = Voice{channel.clip != nullptr, 0.0};
  Record(AudioEvent::Kind::Play, id);
}

void NullAudioDevice::Stopped(ChannelId id) {
  voices_[id].playing = false;
  Record(AudioEvent::Kind::Stop, id);
}

void NullAudioDevice::Record(AudioEvent::Kind kind, ChannelId id) {
  const Channel* channel = Find(id);
  const AudioClip* clip = channel ? channel->clip : nullptr;
  events_.push_back({kind, id, clip ? clip->name : std::string()});
}

}  // namespace curb
