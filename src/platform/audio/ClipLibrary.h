#pragma once
// The game's sounds, made at start-up so that no sound files ship: "click" (UI tick), "coin"
// (two-note chime), "win" (rising fanfare), "fail" (falling tones), "music" (background tune) and
// "engine" (hum; the car raises its pitch with RPM), "hit" (a thump) and "beep" (a short pip). "music"
// and "engine" loop without a seam.

#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace curb {

class ClipLibrary {
 public:
  /// Plenty for tones that stay below 6 kHz, and half the start-up cost of 44.1 kHz.
  static constexpr int kSampleRate = 22050;

  /// Synthesises every built-in clip (about 30 ms in a release build).
  ClipLibrary();
  /// The process's one library, made on first use: every player of built-in clips shares it, so
  /// start-up synthesises the clips once.
  static const ClipLibrary& Shared();
  /// How many libraries this process has made (start-up makes one).
  static int Built();
  // Channels hold pointers into the library, so it stays where it was made.
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;

  /// The clip of that exact name, or null (the caller logs).
  const AudioClip* Find(std::string_view name) const;
  const std::vector<AudioClip>& clips() const { return clips_; }

 private:
  std::vector<AudioClip> clips_;
};

}  // namespace curb
