// Every address setting against one table of addresses: what each takes on the command line is what
// its reader takes, upper-case schemes included.
#include <gtest/gtest.h>

#include <cctype>

#include "app/AdServices.h"
#include "app/CommandLine.h"
#include "menu/MenuWorld.h"
#include "menu/StoreLinks.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "promo/IAS_Manager.h"
#include "state/SettingsTable.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// The columns, in this order.
const setting::Row* const kColumns[] = {&setting::kStoreUrl, &setting::kAdServer, &setting::kAnalyticsUrl,
                                        &setting::kPrivacyUrl, &setting::kPromoFeed};

// One row of the table. Taken matches the five flags to kColumns by position, so a new setting
// needs a flag here, an entry there and a value in each row of kCases.
struct Case {
  const char* what;
  const char* address;
  bool store, ads, analytics, privacy, feed;  // taken
};

const Case kCases[] = {
    // what                       address                          store  ads    stats  policy feed
    {"lower-case https", "https://h.example/base", true, true, true, true, true},
    {"upper-case https", "HTTPS://h.example/base", true, true, true, true, true},
    {"mixed-case http", "Http://127.0.0.1:8080", true, true, true, true, true},
    {"query", "https://h.example/page?id=1", false, false, false, true, true},
    {"empty query", "https://h.example/page?", false, false, false, true, true},
    {"fragment", "https://h.example/page#part", false, false, false, true, true},
    {"missing host", "https://", false, false, false, false, false},
    {"empty host, a path", "https:///path", false, false, false, false, false},
    {"one slash", "http:/h.example", false, false, false, false, false},
    {"bad scheme", "ftp://h.example/ads", false, false, false, false, false},
    {"script", "javascript:alert(1)", false, false, false, false, false},
    {"lower-case file", "file:///srv/ads", false, true, false, false, true},
    {"upper-case file", "FILE:///srv/ads", false, true, false, false, true},
    {"file with a query", "file:///srv/ads?x=1", false, false, false, false, true},
    {"file with a host", "file://relative/1.json", false, false, false, false, false},
    {"no scheme", "h.example/base", false, false, false, false, false},
    {"blank", "https://h.example/a b", false, false, false, false, false},
    {"control character", "https://h.example/\x01", false, false, false, false, false},
    {"backslash", "https://h.example\\@evil.example", false, false, false, false, false},
    {"empty", "", false, false, false, false, false},
};

// Puts the named flags in an array so that a loop index can pick one; column must be below 5, as
// nothing checks it here.
bool Taken(const Case& c, size_t column) {
  const bool taken[] = {c.store, c.ads, c.analytics, c.privacy, c.feed};
  return taken[column];
}

// Runs each cell through both CheckAddress and ParseCommandLine against the same expected flag, so
// the two cannot come to disagree unnoticed on a listed address.
TEST(AddressSettings, EachSettingTakesWhatItsRulesSayOnTheCommandLineAndWhereItIsRead) {
  for (const Case& c : kCases) {
    for (size_t column = 0; column < std::size(kColumns); ++column) {
      const setting::Row& row = *kColumns[column];
      SCOPED_TRACE(std::string(c.what) + " for " + std::string(row.flag));
      std::string why;
      const auto checked = setting::CheckAddress(row, c.address, why);
      EXPECT_EQ(checked.has_value(), Taken(c, column)) << why;
      if (checked) {
        EXPECT_EQ(checked->size(), std::string_view(c.address).size());
        // Looks no further than the first colon, as capitals after the scheme may stay. The lambda
        // takes unsigned char because std::isupper is undefined for a negative char.
        EXPECT_TRUE(std::none_of(checked->begin(), checked->begin() + long(checked->find(':')),
                                 [](unsigned char ch) { return std::isupper(ch); }))
            << *checked;
      } else {
        EXPECT_NE(why.find("takes an http"), std::string::npos) << why;
      }

      // The parser takes C strings, so flag.data() relies on the table's flags being
      // null-terminated, which a string_view does not promise by itself.
      const char* args[] = {"curbline", row.flag.data(), c.address};
      std::string error;
      const auto cl = ParseCommandLine(3, args, error);
      EXPECT_EQ(cl.has_value(), Taken(c, column)) << error;
      if (cl) {
        EXPECT_EQ(cl->texts.at(std::string(row.key)), c.address);
      } else {
        EXPECT_EQ(error.rfind(std::string(row.flag) + " takes ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
      }
    }
  }
}

// The readers hand on what they take with the scheme in lower case, and fall back on the rest.
TEST(AddressSettings, TheReadersUseTheCheckedAddressOrTheirDefault) {
  test::TempDir dir;
  // The engine's folders lie under dir, so dir has to outlive it.
  auto engine = [&](std::string_view key, std::string value) {
    EngineConfig config;
    config.assetsDir = dir.path() / "assets";
    config.dataDir = dir.path() / "data";
    config.settings.emplace(key, std::move(value));
    return std::make_unique<Engine>(config);
  };
  EXPECT_EQ(store::Address(*engine(setting::kStoreUrl.key, "HTTPS://Mirror.example/s")), "https://Mirror.example/s");
  EXPECT_EQ(store::Address(*engine(setting::kStoreUrl.key, "https://mirror.example/?x")), store::kDefaultAddress);
  EXPECT_EQ(AdServerAddress(*engine(setting::kAdServer.key, "FILE:///srv/ads")), "file:///srv/ads");
  // With two slashes "srv" is a host, which a file address may not have, so the ads folder under
  // the assets is used instead.
  const std::string house = AdServerAddress(*engine(setting::kAdServer.key, "file://srv/ads"));
  EXPECT_EQ(house, "file://" + (dir.path() / "assets" / "ads").lexically_normal().string());
}

TEST(AddressSettings, TheFeedIsTheCheckedAddressOrTheSampleFeed) {
  const std::string sample = std::string(CURB_TEST_ASSETS) + "/promo/ad/1.json";
  struct Case {
    std::string set, used;
    bool logged;
  } cases[] = {
      {"FILE://" + sample, "file://" + sample, false},
      {"ftp://feeds.example/1.json", "file://" + sample, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Made before the world, so that a line logged while the world is being built is caught.
    LogCapture log;
    test::MenuWorldOptions options;
    options.settings = {{std::string(IAS_Manager::kFeedSetting), c.set}};
    test::MenuWorld w(options);
    ASSERT_TRUE(IAS_Manager::Instance);
    EXPECT_EQ(IAS_Manager::Instance->IAS_AdURL, c.used);
    // Compared with a flag, so an address that is taken must also leave no complaint in the log.
    EXPECT_EQ(log.Contains("promo: the feed address \"" + c.set + "\" is unusable"), c.logged);
  }
}

}  // namespace
}  // namespace curb
