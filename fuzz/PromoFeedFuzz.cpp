// A promotion feed from bytes through the reader and every choosing pass: never a crash or a
// sanitizer report; a refused feed is a one-line reason; what the passes choose is well formed
// (one banner per screen, address and image paired, rotation positions saved inside the screen).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PrefsStore.h"
#include "promo/IAS_CacheName.h"
#include "promo/IAS_Passes.h"
#include "state/SavedKeys.h"

using namespace curb;

// Each input runs in two stages: the main banners are grouped, covered and chosen twice over
// shared rules and preferences, then the backscreen lists are picked and shuffled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs once per process, so logging to stderr is turned off at the
  // first input and left alone afterwards.
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  const auto [text, installed] = fuzz::SplitInput(data, size);
  std::string why;
  auto feed = JsonDocument::Parse(text, &why);
  if (!feed) {
    if (why.empty() || why.find('\n') != std::string::npos) fuzz::Broken("refusal is not one line: " + why);
    return 0;
  }
  ias::MainRules rules{"com.Vantrell.Ferrowisp"};
  // The second part of the input is split at newlines. A find that fails is clamped to the size,
  // so a last line without a newline still counts: "a\nb" gives "a", then "b", and `at` becomes 4,
  // past the size of 3, which ends the loop.
  for (size_t at = 0; at < installed.size();) {
    const size_t nl = std::min(installed.find('\n', at), installed.size());
    rules.installed.emplace_back(installed.substr(at, nl - at));
    at = nl + 1;
  }
  rules.saveRotation[0] = rules.saveRotation[2] = true;
  auto prefs = PrefsStore::OpenInMemory();
  // The main passes work on the reversed slots, while the backscreen picks below read the feed in
  // its own order.
  const JsonDocument reversed = ias::ReverseSlots(feed->Root());
  const JsonNode slots = reversed.Root()["slots"];
  // The second round sees the rotation positions and skip flags left by the first, so choices that
  // depend on saved state are exercised too.
  for (int build = 0; build < 2; ++build) {
    auto groups = ias::GroupScreens(slots, rules, &why);
    if (!groups) break;
    // CoverScreens works on a copy of the flags. The copy is kept only when it returns true and
    // the rules hold no flags yet, so flags set in the first round are not replaced in the second.
    std::vector<bool> skip = rules.skipInstalledCheck;
    if (ias::CoverScreens(*groups, skip) && rules.skipInstalledCheck.empty()) rules.skipInstalledCheck = skip;
    auto chosen = ias::ChooseMainBanners(slots, *groups, rules, *prefs, &why);
    if (!chosen) continue;
    if (chosen->urls.size() != groups->size() || chosen->imageUrls.size() != groups->size())
      fuzz::Broken("not one main banner per screen");
    for (size_t s = 0; s < groups->size() && s < 5; ++s) {
      const int saved = prefs->GetInt(keys::IAS_ADSlot(static_cast<int>(s)));
      // Zero passes even for a screen with no slots. With three SlotIDs, 0, 1 and 2 pass, while -1
      // and 3 are reported.
      if (saved < 0 || (saved > 0 && static_cast<size_t>(saved) >= (*groups)[s].SlotIDs.size()))
        fuzz::Broken("a saved rotation position outside its screen");
    }
    for (const std::string& image : chosen->imageUrls) {
      const ias::ImageAddress a = ias::SplitImageAddress(image);
      if (auto name = ias::CacheFileName(a.key, a.version); name && (name->file.find('/') != std::string::npos ||
                                                                     name->file.find("..") != std::string::npos))
        fuzz::Broken("a cache name that leaves the folder: " + name->file);
    }
  }
  ias::Chosen back;
  // The second pick writes into the same `back` as the first, and the pairing is checked only
  // after both picks and the shuffle.
  if (ias::PickBackscreen(feed->Root()["slots"], rules.installed, false, back, &why)) {
    ias::PickBackscreen(feed->Root()["slots"], rules.installed, true, back, &why);
    // A fixed seed keeps the shuffle the same each time an input is replayed.
    Random random(1);
    ias::ShuffleTogether(back, random);
    if (back.urls.size() != back.imageUrls.size()) fuzz::Broken("backscreen addresses and images unpaired");
  }
  return 0;
}
