/*
 * Chooses the output at start-up; whichever way the opener fails, the caller still gets a device,
 * a silent one.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/core/Log.h"

namespace curb {

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
  return OpenAudioDevice(headless, OpenOpenAlDevice);
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless, const RealAudioOpener& openReal) {
  if (headless) return std::make_unique<NullAudioDevice>();
  // Stays as the logged reason when the opener is empty or fails without filling it in.
  std::string why = "no audio backend";
  if (openReal) {
    if (auto device = openReal(why)) return device;
  }
  Log::Warning("audio: no sound device (" + why + "); playing silently");
  return std::make_unique<NullAudioDevice>();
}

}  // namespace curb
