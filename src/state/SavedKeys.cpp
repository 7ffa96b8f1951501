/*
 * Builds the names of the numbered and per-action keys and wraps the store's integer reads and
 * writes. The texts are the stored names themselves, so changing a prefix makes values already
 * saved under it read as never written.
 */
#include "state/SavedKeys.h"

#include <cassert>
#include <cstdint>
#include <limits>

#include "platform/prefs/PrefsStore.h"

namespace curb {
namespace keys {
namespace {
std::string Composed(std::string_view prefix, int n) {
  // A negative n would put a minus sign in the key. There is no padding either: level 7 gives
  // "LevelBestTime7", level 12 "LevelBestTime12".
  assert(n >= 0);
  return std::string(prefix) + std::to_string(n);
}
}  // namespace

std::string LevelUnLock(int n) { return Composed("LevelUnLock", n); }
std::string StuntLevelUnLock(int n) { return Composed("StuntLevelUnLock", n); }
std::string LevelCompleted(int n) { return Composed("LevelCompleted", n); }
std::string StuntLevelCompleted(int n) { return Composed("StuntLevelCompleted", n); }
std::string LevelBestStars(int n) { return Composed("LevelBestStars", n); }
std::string LevelBestTime(int n) { return Composed("LevelBestTime", n); }
std::string LevelBestPrecision(int n) { return Composed("LevelBestPrecision", n); }
std::string StuntLevelBestStars(int n) { return Composed("StuntLevelBestStars", n); }
std::string StuntLevelBestTime(int n) { return Composed("StuntLevelBestTime", n); }
std::string IAS_ADSlot(int n) { return Composed("IAS_ADSlot_", n); }
std::string KeyBinding(std::string_view action) { return "Key" + std::string(action); }
std::string PadBinding(std::string_view action) { return "Pad" + std::string(action); }

}  // namespace keys

int SaturatingAdd(int a, int b) {
  // Summed in 64 bits, where two ints cannot overflow: 2147483647 + 1 is 2147483648 there and
  // comes back as 2147483647.
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// Pass the SavedKey itself, not its name, or the default is lost: an unwritten npa reads as 1 here
// but as 0 through the overload that takes text.
int Read(const PrefsStore& prefs, const SavedKey& key) { return prefs.GetInt(key.name, key.defaultValue); }
void Write(PrefsStore& prefs, const SavedKey& key, int value) { prefs.SetInt(key.name, value); }
// Composed keys carry no default, so 0 has to mean "never written" for whatever is stored under
// them.
int Read(const PrefsStore& prefs, std::string_view key) { return prefs.GetInt(key, 0); }
void Write(PrefsStore& prefs, std::string_view key, int value) { prefs.SetInt(key, value); }

}  // namespace curb
