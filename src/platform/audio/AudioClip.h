#pragma once
// A recorded sound: mono 16-bit samples at one rate. Clips are made at start-up and outlive every
// channel that plays them.

#include <cstdint>
#include <string>
#include <vector>

namespace curb {

struct AudioClip {
  std::string name;              ///< the name the clip library finds it by, e.g. "coin"
  int sampleRate = 44100;        ///< samples per second
  std::vector<int16_t> samples;  ///< mono

  /// Length in seconds at pitch 1; 0 for an empty clip or a bad rate.
  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

}  // namespace curb
