/*
 * Reads a level's saved bests and overwrites the ones a finish beats. BestKeys picks the key names
 * by mode, ReadBest turns missing or out-of-range values into "none", and KeepBest compares
 * against that, so it needs no range checks on the saved side.
 */
#include "state/BestResults.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/SavedKeys.h"

namespace curb {

BestKeys BestKeys::Parking(int level) {
  return {keys::LevelBestStars(level), keys::LevelBestTime(level), keys::LevelBestPrecision(level)};
}

// The empty precision key makes ReadBest report none and KeepBest skip the write.
BestKeys BestKeys::Stunt(int level) { return {keys::StuntLevelBestStars(level), keys::StuntLevelBestTime(level), ""}; }

BestKeys BestKeys::For(int mode, int level) { return mode == 1 ? Stunt(level) : Parking(level); }

namespace {
// The saved value when it lies in [lo, hi]; else `none`, with one line when it was written at all.
int Checked(const PrefsStore& prefs, const std::string& key, int lo, int hi, int none) {
  if (key.empty() || !prefs.HasKey(key)) return none;
  const int v = Read(prefs, key);
  if (v >= lo && v <= hi) return v;
  Log::Warning("results: saved " + key + " = " + std::to_string(v) + " is out of range; taken as no result");
  return none;
}
}  // namespace

LevelResult ReadBest(const PrefsStore& prefs, const BestKeys& k) {
  LevelResult best;
  best.stars = Checked(prefs, k.stars, 0, 3, 0);
  best.timeMs = Checked(prefs, k.time, 0, 1 << 30, 0);
  // None is -1 here because 0 percent is a real result; HasKey tells a written 0 from a key never
  // written.
  best.precision = Checked(prefs, k.precision, 0, 100, -1);
  return best;
}

Improvement KeepBest(PrefsStore& prefs, const BestKeys& k, const LevelResult& finish) {
  // A saved 7 stars reads as 0 here, so a finish with 1 star replaces it.
  const LevelResult best = ReadBest(prefs, k);
  Improvement up;
  up.stars = finish.stars >= 1 && finish.stars <= 3 && finish.stars > best.stars;
  // A best of 0 means no time yet, so the first timed finish is kept. After that only a shorter
  // one counts: 41500 beats 42000, an equal time does not.
  up.time = finish.timeMs > 0 && (best.timeMs <= 0 || finish.timeMs < best.timeMs);
  up.precision = !k.precision.empty() && finish.precision >= 0 && finish.precision <= 100 && finish.precision > best.precision;
  if (up.stars) Write(prefs, k.stars, finish.stars);
  if (up.time) Write(prefs, k.time, finish.timeMs);
  if (up.precision) Write(prefs, k.precision, finish.precision);
  return up;
}

}  // namespace curb
