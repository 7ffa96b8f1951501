#pragma once
// The passes that choose promotion banners from a parsed feed. The main set shows one game per
// screen, taken in turn (the saved rotation); the backscreen set a few different games in random
// order. Installed games and the game itself are left out where the rules say so.
//
// Feed entries: {"slotid": "<...><screen digit 1-9><slot letter>", "adurl": store address,
// "imgurl": image address}. The main passes read the entries reversed (see ReverseSlots).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonReader.h"
#include "promo/IAS_Grouping.h"

namespace curb {

class PrefsStore;
class Random;

namespace ias {

struct SlotId {
  int screen = 0;  ///< 1..9
  char letter = 0;
};

/// Screen number and slot letter of a "slotid"; nothing when shorter than two characters or the
/// second-to-last is not a digit 1..9.
std::optional<SlotId> ReadSlotId(std::string_view slotid);
/// An entry counts as installed when its store address contains any of the installed names.
bool IsInstalled(std::string_view adurl, const std::vector<std::string>& installed);
/// What identifies a game in a store address: the text after the first "=", up to the second "="
/// or the end. Nothing when there is no "=".
std::optional<std::string_view> GameIdOf(std::string_view adurl);

/// {"slots": the entries of `root`'s "slots" in reverse order} (an empty array without "slots").
JsonDocument ReverseSlots(const JsonNode& root);

/// What the passes need to know about the device and the run.
struct MainRules {
  std::string bundleId;                   ///< the game itself: never a main banner
  std::vector<std::string> installed;     ///< installed package names
  std::vector<bool> skipInstalledCheck;   ///< per screen − 1: installed games allowed there
  /// Screens 1..5 whose advanced rotation is saved (isAd1..isAd5).
  bool saveRotation[5] = {false, false, false, false, false};
};

/// Grouping pass over the reversed entries: one record per screen, ascending from 1 with none
/// skipped, holding the admitted slot letters. Nothing, with a one-line reason, when an entry is
/// malformed or the order rule is broken.
std::optional<std::vector<IAS_Grouping>> GroupScreens(const JsonNode& slots, const MainRules& rules,
                                                      std::string* why);

/// Coverage pass: appends to `skip` per record whether it had nothing to show, writing
/// "All games in slot installed (Main) Screen ID: " + screen for each such one. True when any did.
bool CoverScreens(const std::vector<IAS_Grouping>& groups, std::vector<bool>& skip);

struct Chosen {
  std::vector<std::string> urls;       ///< store address of banner k at k − 1
  std::vector<std::string> imageUrls;  ///< image address of banner k at k − 1
};

/// Choosing pass: each screen's entry at its rotation position, read from and (for flagged screens
/// 1..5) saved back to "IAS_ADSlot_" + (screen − 1). A screen left with no admitted entry keeps its
/// place with an empty address and image. Nothing, with `why`, for a malformed entry.
std::optional<Chosen> ChooseMainBanners(const JsonNode& slots, const std::vector<IAS_Grouping>& groups,
                                        const MainRules& rules, PrefsStore& prefs, std::string* why);

/// Backscreen pass over the served entries: adds to `chosen` each entry that is not installed
/// (unless `allowInstalled`) and not a game already taken, writing each entry's screen number as
/// a line of its own. False, with `why`, for a malformed entry or a compared address without "=".
bool PickBackscreen(const JsonNode& slots, const std::vector<std::string>& installed, bool allowInstalled,
                    Chosen& chosen, std::string* why);

/// Fisher-Yates over both lists at once, so each address keeps its image; draws from `random`.
void ShuffleTogether(Chosen& chosen, Random& random);

}  // namespace ias
}  // namespace curb
