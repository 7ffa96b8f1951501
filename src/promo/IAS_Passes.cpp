/*
 * Holds the choosing rules for both banner sets, working on feed entries and plain lists. For the
 * main set the order is ReverseSlots, GroupScreens, CoverScreens, then ChooseMainBanners with the
 * same slots and rules, because the counts from grouping steer the choice. For the backscreen set
 * PickBackscreen gathers different games and ShuffleTogether mixes them. Entries are read through
 * ReadEntry, and the first one it refuses ends the pass with a reason in `why`.
 */
#include "promo/IAS_Passes.h"

#include <cstdint>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "state/SavedKeys.h"

namespace curb::ias {
namespace {

struct Entry {
  std::string slotid, adurl, imgurl;
  SlotId slot;
};

/// Reads the fields every pass needs; nothing (with `why`) for an entry the rules refuse.
std::optional<Entry> ReadEntry(const JsonNode& node, size_t index, std::string* why) {
  auto fail = [&](const std::string& what) -> std::optional<Entry> {
    // The index counts from 0 in the list given; for the main feed that is the reversed one.
    if (why) *why = "entry " + std::to_string(index) + " " + what;
    return std::nullopt;
  };
  auto slotid = node["slotid"].String();
  auto adurl = node["adurl"].String();
  if (!slotid) return fail("has no \"slotid\" text");
  if (!adurl) return fail("has no \"adurl\" text");
  auto slot = ReadSlotId(*slotid);
  if (!slot) return fail("has a \"slotid\" without a screen digit 1-9 before its slot letter");
  return Entry{std::move(*slotid), std::move(*adurl), node["imgurl"].String().value_or(""), *slot};
}

bool IsOwnGame(std::string_view adurl, std::string_view bundleId) {
  // An unset id names no game; an empty text would otherwise be found in every address.
  return !bundleId.empty() && adurl.find(bundleId) != std::string_view::npos;
}

bool Admitted(const Entry& e, const MainRules& rules) {
  // Tested first and without exception: the per-screen flags readmit installed games, but not the
  // game itself.
  if (IsOwnGame(e.adurl, rules.bundleId)) return false;
  if (!IsInstalled(e.adurl, rules.installed)) return true;
  const size_t at = static_cast<size_t>(e.slot.screen - 1);
  return at < rules.skipInstalledCheck.size() && rules.skipInstalledCheck[at];
}

}  // namespace

std::optional<SlotId> ReadSlotId(std::string_view slotid) {
  if (slotid.size() < 2) return std::nullopt;
  // Only the last two characters count: "1a" is screen 1, letter a, and "x2b" is screen 2, letter
  // b.
  const char digit = slotid[slotid.size() - 2];
  if (digit < '1' || digit > '9') return std::nullopt;
  return SlotId{digit - '0', slotid.back()};
}

bool IsInstalled(std::string_view adurl, const std::vector<std::string>& installed) {
  for (const std::string& name : installed)
    if (!name.empty() && adurl.find(name) != std::string_view::npos) return true;
  return false;
}

// Takes the text between the first "=" and the next one, or the end: "id=com.a.b" gives "com.a.b".
// The result points into `adurl`, which must outlive it.
std::optional<std::string_view> GameIdOf(std::string_view adurl) {
  const size_t first = adurl.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = adurl.substr(first + 1);
  return rest.substr(0, rest.find('='));
}

JsonDocument ReverseSlots(const JsonNode& root) {
  JsonNode slots = root["slots"];
  std::vector<JsonNode> reversed;
  reversed.reserve(slots.Count());
  for (size_t i = slots.Count(); i-- > 0;) reversed.push_back(slots.At(i));
  return JsonDocument::ObjectWithArray("slots", reversed);
}

std::optional<std::vector<IAS_Grouping>> GroupScreens(const JsonNode& slots, const MainRules& rules,
                                                      std::string* why) {
  std::vector<IAS_Grouping> groups;
  int previous = 0;
  for (size_t i = 0; i < slots.Count(); ++i) {
    auto e = ReadEntry(slots.At(i), i, why);
    if (!e) return std::nullopt;
    if (e->slot.screen != previous) {
      // Screens must come 1, 2, 3, ... each in one run; anything else would file an entry under
      // another screen's record.
      if (e->slot.screen != static_cast<int>(groups.size()) + 1) {
        if (why)
          *why = "entry " + std::to_string(i) + " (slot " + e->slotid + ") breaks the order of screens 1, 2, 3, ...";
        return std::nullopt;
      }
      // The record is made before the entry is admitted, so a screen whose games are all refused
      // still has one, with no letters, and groups[k] is screen k + 1. Screens 1, 1, 2, 4 fail at
      // 4, because two records exist and 3 is due.
      groups.emplace_back().ScreenID = e->slot.screen;
      previous = e->slot.screen;
    }
    if (Admitted(*e, rules)) groups.back().SlotIDs.emplace_back(1, e->slot.letter);
  }
  return groups;
}

bool CoverScreens(const std::vector<IAS_Grouping>& groups, std::vector<bool>& skip) {
  bool anyEmpty = false;
  for (const IAS_Grouping& g : groups) {
    const bool empty = g.SlotIDs.empty();
    // Adds without clearing, so the caller passes an empty list if position k is to mean screen k
    // + 1.
    skip.push_back(empty);
    if (empty) {
      Log::Info("All games in slot installed (Main) Screen ID: " + std::to_string(g.ScreenID));
      anyEmpty = true;
    }
  }
  return anyEmpty;
}

std::optional<Chosen> ChooseMainBanners(const JsonNode& slots, const std::vector<IAS_Grouping>& groups,
                                        const MainRules& rules, PrefsStore& prefs, std::string* why) {
  // Per screen the chosen entry, so that banner k stays screen k's game even when a screen has
  // nothing to show.
  std::vector<std::optional<std::pair<std::string, std::string>>> picked(groups.size());
  std::vector<int> rotation;
  int lastScreen = 0, counter = 0;
  for (size_t i = 0; i < slots.Count(); ++i) {
    auto e = ReadEntry(slots.At(i), i, why);
    if (!e) return std::nullopt;
    const int screen = e->slot.screen;
    if (screen > static_cast<int>(groups.size())) {
      if (why) *why = "entry " + std::to_string(i) + " names screen " + std::to_string(screen) + " that has no record";
      return std::nullopt;
    }
    if (!Admitted(*e, rules)) continue;
    // `counter` numbers the admitted entries within a screen's run. It agrees with the size of
    // SlotIDs only because both passes use Admitted with the same rules.
    if (screen == lastScreen) {
      ++counter;
    } else {
      const std::string key = keys::IAS_ADSlot(screen - 1);
      const int64_t value = Read(prefs, key);
      const int64_t count = static_cast<int64_t>(groups[static_cast<size_t>(screen - 1)].SlotIDs.size());
      // A saved value outside the screen's entries (the feed shrank, or a damaged store) starts over.
      const int next = value >= 0 && value + 1 < count ? static_cast<int>(value + 1) : 0;
      // With 3 entries, a saved 1 gives 2 and a saved 2 gives 0.
      rotation.push_back(next);
      // There are five flags, hence the bound. Without its flag a screen still moves one on from
      // the stored value but does not store it, so the next rebuild starts from the same place.
      if (screen <= 5 && rules.saveRotation[screen - 1]) Write(prefs, key, next);
      lastScreen = screen;
      counter = 0;
    }
    if (counter == rotation.back()) picked[static_cast<size_t>(screen - 1)].emplace(e->adurl, e->imgurl);
  }
  Chosen out;
  for (auto& p : picked) {
    out.urls.push_back(p ? std::move(p->first) : std::string());
    out.imageUrls.push_back(p ? std::move(p->second) : std::string());
  }
  return out;
}

bool PickBackscreen(const JsonNode& slots, const std::vector<std::string>& installed, bool allowInstalled,
                    Chosen& chosen, std::string* why) {
  for (size_t i = 0; i < slots.Count(); ++i) {
    auto e = ReadEntry(slots.At(i), i, why);
    if (!e) return false;
    Log::Info(std::to_string(e->slot.screen));
    // `chosen` may already hold picks from an earlier pass; new games are added behind them, and
    // on failure those added so far remain.
    if (!allowInstalled && IsInstalled(e->adurl, installed)) continue;
    bool repeat = false;
    for (const std::string& taken : chosen.urls) {
      auto id = GameIdOf(taken);
      if (!id) {
        if (why) *why = "store address \"" + taken + "\" has no \"=\" to tell its game by";
        return false;
      }
      if (e->adurl.find(*id) != std::string::npos) {
        repeat = true;
        break;
      }
    }
    if (repeat) continue;
    chosen.urls.push_back(std::move(e->adurl));
    chosen.imageUrls.push_back(std::move(e->imgurl));
  }
  return true;
}

void ShuffleTogether(Chosen& chosen, Random& random) {
  const int n = static_cast<int>(chosen.urls.size());
  for (int i = 0; i < n; ++i) {
    // The upper end must be excluded, as index n lies past the lists. Swapping both lists at the
    // same positions keeps each image with its store address.
    const int r = random.Range(i, n);
    std::swap(chosen.urls[static_cast<size_t>(i)], chosen.urls[static_cast<size_t>(r)]);
    std::swap(chosen.imageUrls[static_cast<size_t>(i)], chosen.imageUrls[static_cast<size_t>(r)]);
  }
}

}  // namespace curb::ias
