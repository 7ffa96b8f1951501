#pragma once
// A level's best results in the preferences store: its best grade in stars, its quickest time and (parking)
// its most exact park. A best only ever improves: a finish writes the values it beats and leaves the
// others as they are. A saved value out of its range is taken as no result, with one log line, and a
// real result replaces it.

#include <string>

namespace curb {

class PrefsStore;

/// One finish, or the bests kept: stars 0 (none) to 3, time in milliseconds (0: none), precision in
/// percent 0 to 100 (−1: none, as for a stunt course, which has no bay).
struct LevelResult {
  int stars = 0;
  int timeMs = 0;
  int precision = -1;
};

/// What a finish bettered.
struct Improvement {
  bool stars = false, time = false, precision = false;
  bool any() const { return stars || time || precision; }
};

/// The keys of one level's bests.
struct BestKeys {
  std::string stars, time, precision;  ///< precision empty: the mode keeps none

  static BestKeys Parking(int level);
  static BestKeys Stunt(int level);
  /// mode 0 parking, 1 stunt.
  static BestKeys For(int mode, int level);
};

LevelResult ReadBest(const PrefsStore& prefs, const BestKeys& keys);
/// Writes each value of `finish` that betters the saved best; returns which did.
Improvement KeepBest(PrefsStore& prefs, const BestKeys& keys, const LevelResult& finish);

}  // namespace curb
