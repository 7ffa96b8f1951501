#pragma once
// The sound card through OpenAL Soft: one source per channel, one buffer per clip in use.

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace curb {

/// Opens the default output; null with `why` filled when OpenAL has no device or context.
std::unique_ptr<AudioDevice> OpenOpenAlDevice(std::string& why);

}  // namespace curb
