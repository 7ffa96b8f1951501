#include "platform/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <cstdlib>
#include <map>

#include "platform/audio/AudioDeviceBase.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

class OpenAlAudioDevice final : public AudioDeviceBase {
 public:
  OpenAlAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ~OpenAlAudioDevice() override {
    for (auto& [id, source] : sources_) alDeleteSources(1, &source);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  bool IsPlaying(ChannelId id) const override {
    auto it = sources_.find(id);
    if (it == sources_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

  // OpenAL mixes on its own thread; a frame only surfaces errors nobody checked.
  void Update(double) override { Check("a frame"); }

 private:
  void Created(ChannelId id, const Channel& channel) override {
    ALuint source = 0;
    alGenSources(1, &source);
    if (!Check("creating a source")) {
      Log::Warning("audio: channel " + std::to_string(id) + " got no OpenAL source; it stays silent");
      return;
    }
    sources_[id] = source;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D placement: every sound at the listener
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_GAIN, GainOf(channel));
    alSourcef(source, AL_PITCH, channel.pitch);
    alSourcei(source, AL_LOOPING, channel.loop ? AL_TRUE : AL_FALSE);
    if (channel.clip) alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(*channel.clip)));
    Check("setting up a source");
  }

  void Destroyed(ChannelId id) override {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    alDeleteSources(1, &it->second);
    sources_.erase(it);
    // A buffer goes with the last channel that plays its clip.
    const AudioClip* clip = Find(id)->clip;
    bool inUse = false;
    for (auto& [other, source] : sources_) inUse = inUse || Find(other)->clip == clip;
    if (auto buffer = buffers_.find(clip); !inUse && buffer != buffers_.end()) {
      alDeleteBuffers(1, &buffer->second);
      buffers_.erase(buffer);
    }
    Check("destroying a source");
  }

  void Started(ChannelId id, const Channel& channel) override {
    if (!channel.clip) return;
    With(id, [](ALuint source) {
      alSourceRewind(source);
      alSourcePlay(source);
    });
    Check("starting a source");
  }

  void Stopped(ChannelId id) override {
    With(id, [](ALuint source) { alSourceStop(source); });
    Check("stopping a source");
  }

  void GainChanged(ChannelId id, float gain) override {
    With(id, [gain](ALuint source) { alSourcef(source, AL_GAIN, gain); });
  }

  void PitchChanged(ChannelId id, float pitch) override {
    With(id, [pitch](ALuint source) { alSourcef(source, AL_PITCH, pitch); });
  }

  template <class Fn>
  void With(ChannelId id, Fn fn) {
    if (auto it = sources_.find(id); it != sources_.end()) fn(it->second);
  }

  ALuint BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (!Check("uploading clip '" + clip.name + "'")) {
      alDeleteBuffers(1, &buffer);
      return 0;  // the source plays nothing
    }
    buffers_[&clip] = buffer;
    return buffer;
  }

  static bool Check(const std::string& during) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    const char* text = alGetString(error);
    Log::Warning("audio: OpenAL error '" + std::string(text ? text : "?") + "' while " + during);
    return false;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<ChannelId, ALuint> sources_;
  std::map<const AudioClip*, ALuint> buffers_;
};

extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound library's ALSA backend loads libasound, which prints lines of its own about every card
// it cannot find; the game says in one line that there is no sound device. The library stays loaded
// for the life of the process, as the sound library keeps it too.
void SilenceAlsa() {
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
}

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(std::string& why) {
  // The library reads its log level once, when it first opens a device; without this it prints its
  // own lines about every backend it tries. A level the player set stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  SilenceAlsa();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "OpenAL could not open the default output";
    return nullptr;
  }
  const bool fullNames = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
  const ALCchar* name = alcGetString(device, fullNames ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
  std::string deviceName = name ? name : "?";
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "OpenAL could not start a context on '" + deviceName + "'";
    return nullptr;
  }
  alGetError();  // start with a clean error state
  Log::Info("audio: playing through '" + deviceName + "'");
  return std::make_unique<OpenAlAudioDevice>(device, context);
}

}  // namespace curb
