/*
 * Gives each listed sound a channel of its own on creation, then plays, stops or measures it by
 * name. The static calls go through `instance`, which the first registry sets, so one must have
 * been created before anything can be heard. A later registry destroys its own object before it
 * makes any channels.
 */
#include "state/AudioManager.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

AudioManager* AudioManager::instance = nullptr;

void Sound::Describe(RecordFields<Sound>& f) {
  f.Field("name", &Sound::name)
      .Field("clip", &Sound::clip)
      .Field("mixer", &Sound::mixer)
      .Field("volume", &Sound::volume)
      .Field("pitch", &Sound::pitch)
      .Field("loop", &Sound::loop);
}

AudioManager::~AudioManager() {
  // The reference is never cleared while the registry lives; once it is gone it must not dangle.
  if (instance == this) instance = nullptr;
}

void AudioManager::OnCreate() {
  if (instance && instance != this) {
    // Marks this copy so that its OnDestroy returns at once: it made no channels and does not own
    // `instance`.
    duplicate_ = true;
    engine().Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().KeepAcrossLoads();
  AudioDevice& device = engine().audio();
  for (Sound& s : sounds) {
    const AudioClip* clip = ClipLibrary::Shared().Find(s.clip);
    // A missing clip only warns; the channel is still requested, with a null clip, and the
    // remaining sounds are set up as usual.
    if (!clip) Log::Warning("audio: sound \"" + s.name + "\" names no clip \"" + s.clip + "\"; it stays silent");
    s.source = device.CreateChannel(clip, s.mixer, s.volume, s.pitch, s.loop);
  }
}

void AudioManager::OnDestroy() {
  if (duplicate_) return;
  for (Sound& s : sounds) {
    if (s.source != kNoChannel) engine().audio().DestroyChannel(s.source);
    // Forgets the id with the channel, so a destroyed channel is not used or destroyed again
    // through this record.
    s.source = kNoChannel;
  }
  if (instance == this) instance = nullptr;
}

// The first match wins, so of two records sharing a name the second is never reached. `action`
// only words the warning.
Sound* AudioManager::Lookup(std::string_view name, const char* action) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  Log::Warning(std::string("audio: ") + action + " of \"" + std::string(name) + "\": no sound of that name");
  return nullptr;
}

void AudioManager::Play(std::string_view sound) {
  if (Sound* s = Lookup(sound, "Play")) engine().audio().Play(s->source);
}

void AudioManager::Stop(std::string_view sound) {
  if (Sound* s = Lookup(sound, "Stop")) engine().audio().Stop(s->source);
}

void AudioManager::PlaySound(std::string_view sound) {
  if (instance) {
    instance->Play(sound);
  } else {
    Log::Warning("audio: no sound registry to play \"" + std::string(sound) + "\"");
  }
}

void AudioManager::StopSound(std::string_view sound) {
  if (instance) instance->Stop(sound);
}

// Divides the sound's own volume back out: at volume 0.5 in a group with gain 0.4 the channel is
// heard at 0.2, and 0.2 / 0.5 gives 0.4. A volume of 0 returns 0 instead of dividing by it.
float AudioManager::HeardLevel(std::string_view sound) {
  if (!instance) return 0.0f;
  for (const Sound& s : instance->sounds) {
    if (s.name != sound) continue;
    // The channel is heard at its volume times its group's gain: the settings are the second part.
    return s.volume > 0 ? instance->engine().audio().Gain(s.source) / s.volume : 0.0f;
  }
  return 0.0f;
}

void AudioManager::Register(ComponentRegistry& registry) {
  registry.Register<AudioManager>("AudioManager").Field("sounds", &AudioManager::sounds);
}

}  // namespace curb
