#pragma once
// Temporary stand-in until the audio layer lands.
namespace curb {
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
};
}  // namespace curb
