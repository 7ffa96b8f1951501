#pragma once
// A small additive synthesiser for the clips made at start-up: notes with envelopes, or steady
// partials for loops, mixed in floating point and finished into a 16-bit clip.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace curb {

class ClipSynth {
 public:
  struct Note {
    double start = 0;       ///< seconds
    double length = 0.25;   ///< seconds, the release included
    double hz = 440;        ///< pitch at the start
    double hzEnd = 0;       ///< glides linearly to this pitch when above 0
    float amplitude = 0.3f; ///< of the fundamental, before the clip is scaled
    double attack = 0.005;  ///< seconds of fade-in
    double release = 0.05;  ///< seconds of fade-out at the end
    double decay = 0;       ///< exponential decay per second after the attack; 0 holds
    double vibratoHz = 0;
    double vibratoDepth = 0;                ///< fraction of the pitch
    std::vector<float> harmonics = {1.0f};  ///< relative level of partials 1, 2, 3, ...
  };

  ClipSynth(int sampleRate, double seconds);

  /// Mixes a note in; the envelope starts and ends at silence.
  void Add(const Note& note);
  /// Mixes a sine over the whole clip starting at phase 0, optionally swelling at `swellHz` by
  /// `swellDepth` (0..1). A loop stays seamless when every frequency makes whole cycles per clip.
  void AddSteady(double hz, float amplitude, double swellHz = 0, double swellDepth = 0);
  /// Removes any offset and scales the loudest sample to `peak` (fraction of full scale).
  AudioClip Finish(std::string name, float peak) const;

 private:
  int rate_;
  std::vector<double> mix_;
};

}  // namespace curb
