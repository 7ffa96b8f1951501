/*
 * Tests how banners are chosen from a feed, with neither engine nor network. For the main banners
 * the slots are reversed, grouped by screen, checked for screens left without a game, and then one
 * entry per screen is chosen with a rotation kept in preferences. The backscreen reads the slots
 * as served, collects different games into a Chosen and can shuffle them. A pass that fails
 * returns an empty result or false and puts the reason into why.
 */
#include "promo/IAS_Passes.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefsStore.h"
#include "state/SavedKeys.h"

namespace curb::ias {
namespace {

std::string Store(const std::string& pkg) { return "https://store.example.com/store/apps/details?id=" + pkg; }

/// A feed of {slotid, package} entries in served order.
JsonDocument Feed(const std::vector<std::pair<std::string, std::string>>& entries) {
  // The entries are pasted in without escaping, so they must not contain quotes or backslashes.
  // The extra member "other" shows that the passes ignore what they do not know.
  std::string text = R"({"other": 1, "slots": [)";
  for (size_t i = 0; i < entries.size(); ++i) {
    text += (i ? "," : "") + std::string(R"({"slotid": ")") + entries[i].first + R"(", "adurl": ")" +
            Store(entries[i].second) + R"(", "imgurl": "http://h/img/)" + entries[i].second + R"(.png?1"})";
  }
  std::string why;
  auto doc = JsonDocument::Parse(text + "]}", &why);
  EXPECT_TRUE(doc) << why;
  return *doc;
}

JsonNode Reversed(const JsonDocument& feed, std::optional<JsonDocument>& keep) {
  // The returned node belongs to the reversed document in keep, so the caller has to hold keep for
  // as long as it uses the node.
  keep = ReverseSlots(feed.Root());
  return keep->Root()["slots"];
}

std::vector<std::string> Letters(const IAS_Grouping& g) { return g.SlotIDs; }

TEST(IAS_Passes, SlotIdsStoreAddressesAndInstalledNames) {
  EXPECT_EQ(ReadSlotId("1a")->screen, 1);
  // Characters before the screen digit are passed over. An id without a digit, with screen 0 or
  // without a letter after the digit is refused.
  EXPECT_EQ(ReadSlotId("x9z")->letter, 'z');
  EXPECT_FALSE(ReadSlotId("a"));
  EXPECT_FALSE(ReadSlotId("0a"));
  EXPECT_FALSE(ReadSlotId("ab"));
  EXPECT_EQ(GameIdOf("a?id=com.x.y").value_or("?"), "com.x.y");
  // The name runs from the first "=" to the next one, so a further parameter leaves "&hl" attached
  // to it.
  EXPECT_EQ(GameIdOf("a?id=com.x.y&hl=de").value_or("?"), "com.x.y&hl");
  EXPECT_FALSE(GameIdOf("https://h/page"));
  EXPECT_TRUE(IsInstalled(Store("com.vantrell.rally"), {"com.hollin.x", "com.vantrell.rally"}));
  // An empty installed name is part of every address as a substring, so it has to be skipped or
  // each game would count as installed.
  EXPECT_FALSE(IsInstalled(Store("com.vantrell.rally"), {"", "com.hollin.x"}));
}

TEST(IAS_Passes, GroupingFollowsTheReversedOrder) {
  std::optional<JsonDocument> keep;
  MainRules rules{"com.Vantrell.Ferrowisp"};
  // Reversed this reads 1a, 1b, 2a, 2b. Screens have to begin at 1, rise by one and keep their
  // entries together.
  auto feed = Feed({{"2b", "g.2b"}, {"2a", "g.2a"}, {"1b", "g.1b"}, {"1a", "g.1a"}});
  std::string why;
  auto groups = GroupScreens(Reversed(feed, keep), rules, &why);
  ASSERT_TRUE(groups) << why;
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0].ScreenID, 1);
  EXPECT_EQ(Letters((*groups)[0]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ((*groups)[1].ScreenID, 2);
  EXPECT_EQ(Letters((*groups)[1]), (std::vector<std::string>{"a", "b"}));
}

TEST(IAS_Passes, BrokenOrderAndMalformedEntriesEndThePass) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // The order is judged after reversing: the first case then begins with screen 2, the second
  // comes back to screen 1 after screen 2, and the third jumps from 1 to 3.
  const Case cases[] = {
      {R"({"slots": [{"slotid": "1a", "adurl": "a=1"}, {"slotid": "2a", "adurl": "a=2"}]})", "order"},  // ascending
      {R"({"slots": [{"slotid": "1a", "adurl": "a=1"}, {"slotid": "2a", "adurl": "a=2"}, {"slotid": "1b", "adurl": "a=3"}]})",
       "order"},  // screen 1 split
      {R"({"slots": [{"slotid": "3a", "adurl": "a=1"}, {"slotid": "1a", "adurl": "a=2"}]})", "order"},  // skips 2
      {R"({"slots": [{"adurl": "a=1"}]})", "slotid"},
      {R"({"slots": [{"slotid": "1a"}]})", "adurl"},
      {R"({"slots": [{"slotid": "a", "adurl": "a=1"}]})", "screen digit"},
      {R"({"slots": [{"slotid": "0a", "adurl": "a=1"}]})", "screen digit"},
      {R"({"slots": [{"slotid": 11, "adurl": "a=1"}]})", "slotid"},
      {R"({"slots": ["1a"]})", "slotid"},
  };
  for (const Case& c : cases) {
    auto feed = JsonDocument::Parse(c.text, nullptr);
    ASSERT_TRUE(feed);
    std::optional<JsonDocument> keep;
    std::string why;
    EXPECT_FALSE(GroupScreens(Reversed(*feed, keep), MainRules{}, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  // No "slots" at all, or an empty list: no screens, nothing chosen, no failure.
  for (const char* text : {R"({"other": []})", R"({"slots": []})", R"({"slots": {"1a": 1}})"}) {
    auto feed = JsonDocument::Parse(text, nullptr);
    std::optional<JsonDocument> keep;
    std::string why;
    auto groups = GroupScreens(Reversed(*feed, keep), MainRules{}, &why);
    ASSERT_TRUE(groups) << text << why;
    EXPECT_TRUE(groups->empty());
  }
}

// Reversed, screen 1 holds an installed game, the game itself and one free game, so only "c"
// remains. Screen 2 holds one installed game and becomes an empty group; it is kept so that the
// screens after it would not shift.
TEST(IAS_Passes, OwnGameAndInstalledGamesAreNotCountedButTheirScreensStay) {
  std::optional<JsonDocument> keep;
  auto feed = Feed({{"2a", "com.vantrell.two"}, {"1c", "com.vantrell.one"}, {"1b", "com.Vantrell.Ferrowisp"},
                    {"1a", "com.hollin.inst"}});
  MainRules rules{"com.Vantrell.Ferrowisp", {"com.hollin.inst", "com.vantrell.two"}};
  std::string why;
  JsonNode slots = Reversed(feed, keep);
  auto groups = GroupScreens(slots, rules, &why);
  ASSERT_TRUE(groups) << why;
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ(Letters((*groups)[0]), (std::vector<std::string>{"c"}));
  EXPECT_TRUE((*groups)[1].SlotIDs.empty());
  LogCapture log;
  std::vector<bool> skip;
  // True asks for a re-run. skip gets one flag per screen, set where nothing was left to show, and
  // goes back into the rules as skipInstalledCheck.
  EXPECT_TRUE(CoverScreens(*groups, skip));
  EXPECT_EQ(skip, (std::vector<bool>{false, true}));
  EXPECT_EQ(log.Count("All games in slot installed (Main) Screen ID: 2"), 1);
  EXPECT_FALSE(log.Contains("Screen ID: 1"));
  // The re-run admits installed games on screen 2 only; the game itself stays out everywhere.
  rules.skipInstalledCheck = skip;
  groups = GroupScreens(slots, rules, &why);
  ASSERT_TRUE(groups);
  EXPECT_EQ(Letters((*groups)[0]), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Letters((*groups)[1]), (std::vector<std::string>{"a"}));
  auto prefs = PrefsStore::OpenInMemory();
  auto chosen = ChooseMainBanners(slots, *groups, rules, *prefs, &why);
  ASSERT_TRUE(chosen) << why;
  EXPECT_EQ(chosen->urls, (std::vector<std::string>{Store("com.vantrell.one"), Store("com.vantrell.two")}));
  EXPECT_EQ(chosen->imageUrls[1], "http://h/img/com.vantrell.two.png?1");
}

TEST(IAS_Passes, RotationMovesOnOnlyWhereItIsSaved) {
  // Served C, B, A for screen 1: reversed A, B, C.
  auto feed = Feed({{"2a", "s2"}, {"1c", "C"}, {"1b", "B"}, {"1a", "A"}});
  std::optional<JsonDocument> keep;
  JsonNode slots = Reversed(feed, keep);
  struct Case {
    bool saved;
    std::vector<std::string> shows;
  };
  // The position starts at 0 and moves on before it is used. Saved, it runs 1, 2, 0, 1 and shows
  // B, C, A, B; unsaved, each build starts from 0 again and shows B.
  const Case cases[] = {{true, {"B", "C", "A", "B"}}, {false, {"B", "B", "B", "B"}}};
  for (const Case& c : cases) {
    auto prefs = PrefsStore::OpenInMemory();
    MainRules rules;
    rules.saveRotation[0] = c.saved;
    std::string why;
    auto groups = GroupScreens(slots, rules, &why);
    ASSERT_TRUE(groups);
    // The groups are made once and used for each choice, so the rotation lives in the preferences
    // and not in the groups.
    for (const std::string& game : c.shows) {
      auto chosen = ChooseMainBanners(slots, *groups, rules, *prefs, &why);
      ASSERT_TRUE(chosen) << why;
      EXPECT_EQ(chosen->urls[0], Store(game));
      EXPECT_EQ(chosen->urls[1], Store("s2"));  // a single entry always shows
    }
    EXPECT_EQ(prefs->HasKey(keys::IAS_ADSlot(0)), c.saved);
    EXPECT_FALSE(prefs->HasKey(keys::IAS_ADSlot(1)));
  }
}

TEST(IAS_Passes, SavedPositionsOutsideTheScreenStartOver) {
  auto feed = Feed({{"1c", "C"}, {"1b", "B"}, {"1a", "A"}});
  std::optional<JsonDocument> keep;
  JsonNode slots = Reversed(feed, keep);
  struct Case {
    int stored;
    std::string shows;
    int saved;
  };
  // The stored position goes up by one, and a result outside 0 to 2 becomes 0: stored 1 shows C,
  // stored 2 would give 3 and shows A. INT_MAX must be caught as well, since adding one to it
  // overflows an int.
  const Case cases[] = {{0, "B", 1}, {1, "C", 2}, {2, "A", 0}, {3, "A", 0}, {-1, "A", 0}, {-7, "A", 0},
                        {INT_MAX, "A", 0}, {INT_MIN, "A", 0}};
  for (const Case& c : cases) {
    auto prefs = PrefsStore::OpenInMemory();
    prefs->SetInt(keys::IAS_ADSlot(0), c.stored);
    MainRules rules;
    rules.saveRotation[0] = true;
    // The reason is optional: a null pointer may be passed when it is not wanted.
    auto groups = GroupScreens(slots, rules, nullptr);
    auto chosen = ChooseMainBanners(slots, *groups, rules, *prefs, nullptr);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->urls.size(), 1u) << c.stored;
    EXPECT_EQ(chosen->urls[0], Store(c.shows)) << c.stored;
    EXPECT_EQ(prefs->GetInt(keys::IAS_ADSlot(0)), c.saved) << c.stored;
  }
}

TEST(IAS_Passes, ScreensSixToNineNeverSaveTheirRotation) {
  std::vector<std::pair<std::string, std::string>> served;
  for (int screen = 9; screen >= 1; --screen)
    for (char letter : {'c', 'b', 'a'}) served.push_back({std::to_string(screen) + letter, std::to_string(screen) + letter});
  auto feed = Feed(served);
  std::optional<JsonDocument> keep;
  JsonNode slots = Reversed(feed, keep);
  MainRules rules;
  // Every flag is set, yet only the first five screens get a key. Screens 6 to 9 therefore start
  // from 0 in each of the three builds and keep showing their second entry, b.
  for (bool& b : rules.saveRotation) b = true;
  auto prefs = PrefsStore::OpenInMemory();
  auto groups = GroupScreens(slots, rules, nullptr);
  ASSERT_EQ(groups->size(), 9u);
  for (int build = 0; build < 3; ++build) {
    auto chosen = ChooseMainBanners(slots, *groups, rules, *prefs, nullptr);
    ASSERT_EQ(chosen->urls.size(), 9u);
    for (int screen = 6; screen <= 9; ++screen) EXPECT_EQ(chosen->urls[screen - 1], Store(std::to_string(screen) + "b"));
  }
  for (int n = 0; n < 9; ++n) EXPECT_EQ(prefs->HasKey(keys::IAS_ADSlot(n)), n < 5) << n;
}

TEST(IAS_Passes, BackscreenTakesDifferentGamesAndAdmitsInstalledOnesOnTheReRun) {
  auto feed = Feed({{"1a", "g1"}, {"1b", "g2"}, {"2a", "g3"}, {"2b", "g4"}, {"3a", "g5"}, {"3b", "g1"}});
  struct Case {
    std::vector<std::string> installed;
    size_t firstRun;
  };
  // The feed has five different games in six entries. Without g2 and g4 the first run finds g1, g3
  // and g5; without g3 as well it finds only g1 and g5.
  const Case cases[] = {{{"g2", "g4"}, 3}, {{"g2", "g3", "g4"}, 2}};
  for (const Case& c : cases) {
    LogCapture log;
    Chosen chosen;
    std::string why;
    ASSERT_TRUE(PickBackscreen(feed.Root()["slots"], c.installed, false, chosen, &why)) << why;
    EXPECT_EQ(chosen.urls.size(), c.firstRun);
    EXPECT_EQ(log.Count("1"), 2);  // each entry's screen number on a line of its own
    EXPECT_EQ(log.Count("3"), 2);
    // The same chosen goes in again on purpose, because this run adds to what the first one
    // collected.
    ASSERT_TRUE(PickBackscreen(feed.Root()["slots"], c.installed, true, chosen, &why));
    // The re-run keeps what it had and adds the installed games; g1's second entry is a repeat.
    EXPECT_EQ(chosen.urls.size(), 5u);
    EXPECT_EQ(std::set<std::string>(chosen.urls.begin(), chosen.urls.end()).size(), 5u);
    EXPECT_EQ(chosen.imageUrls.size(), 5u);
  }
}

TEST(IAS_Passes, BackscreenAddressWithoutEqualsEndsThePassWhenCompared) {
  auto feed = JsonDocument::Parse(
      R"({"slots": [{"slotid": "1a", "adurl": "https://h/page", "imgurl": "i"}, {"slotid": "1b", "adurl": "x=1"}]})",
      nullptr);
  Chosen chosen;
  std::string why;
  // The first entry is taken unread. The second has to be compared with it to find repeats, and
  // that needs the game name after "=", which the first lacks.
  EXPECT_FALSE(PickBackscreen(feed->Root()["slots"], {}, false, chosen, &why));
  EXPECT_NE(why.find("no \"=\""), std::string::npos);
  // Alone it is taken: nothing was compared with it.
  auto single = JsonDocument::Parse(R"({"slots": [{"slotid": "1a", "adurl": "https://h/page"}]})", nullptr);
  Chosen one;
  EXPECT_TRUE(PickBackscreen(single->Root()["slots"], {}, false, one, &why));
  // A missing image address is stored as an empty string, so urls and imageUrls stay the same
  // length and keep matching by index.
  EXPECT_EQ(one.imageUrls, (std::vector<std::string>{""}));
}

TEST(IAS_Passes, ShuffleKeepsPairsAndRepeatsWithTheSeed) {
  Chosen base;
  for (int i = 0; i < 8; ++i) {
    base.urls.push_back("u" + std::to_string(i));
    base.imageUrls.push_back("i" + std::to_string(i));
  }
  // Shuffles a fresh copy of base with a generator of its own, so the result depends on the seed
  // alone. The equal digits in "u3" and "i3" show that an address and its picture moved together.
  auto shuffled = [&](uint64_t seed) {
    Chosen c = base;
    Random random(seed);
    ShuffleTogether(c, random);
    for (size_t k = 0; k < c.urls.size(); ++k) EXPECT_EQ(c.urls[k].substr(1), c.imageUrls[k].substr(1));
    return c.urls;
  };
  EXPECT_EQ(shuffled(7), shuffled(7));
  EXPECT_NE(shuffled(7), shuffled(8));
  EXPECT_NE(shuffled(7), base.urls);
}

}  // namespace
}  // namespace curb::ias
