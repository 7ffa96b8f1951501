// The store pages the menu opens, with the store's address and the game's id from the settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/App.h"
#include "app/CommandLine.h"
#include "menu/MenuWorld.h"
#include "menu/StoreLinks.h"
#include "platform/browser/Browser.h"

namespace curb {
namespace {

using test::MenuWorld;

// The cast is to a reference, so a browser of another kind throws instead of giving null. The list
// belongs to the engine's browser, so don't hold the reference across a Relaunch.
const std::vector<std::string>& Opened(MenuWorld& w) {
  return dynamic_cast<RecordingBrowser&>(w.engine().browser()).opened();
}

TEST(StoreLinks, MoreGamesOpensTheDeveloperPageAFifthOfASecondLater) {
  MenuWorld w;
  w.ClearSounds();
  ASSERT_TRUE(w.Press("MoreGames"));
  EXPECT_EQ(w.Plays("click"), 1);  // at once
  w.Frames(11);                    // 0.183 s
  EXPECT_TRUE(Opened(w).empty());
  // Thirteen frames make 0.217 s, just past the 0.2 s delay that eleven frames stay under.
  w.Frames(2);
  ASSERT_EQ(Opened(w).size(), 1u);
  EXPECT_EQ(Opened(w)[0], "https://store.example.com/store/apps/developer?id=Quenlow");
}

TEST(StoreLinks, RateUsOpensThisGamesPageAtOnceWithTheIdEncoded) {
  // The address ends in a slash and has a path of its own, and the id holds a space, "&" and "=".
  // Joined well, there is one slash before "store", and the id stays one value and cannot add a
  // parameter "x".
  MenuWorld w({.settings = {{"store-url", "http://127.0.0.1:8080/mirror/"}, {"app-id", "com.curb line&x=1"}}});
  w.ClearSounds();
  ASSERT_TRUE(w.Press("Rate_us"));
  ASSERT_EQ(Opened(w).size(), 1u);
  EXPECT_EQ(Opened(w)[0], "http://127.0.0.1:8080/mirror/store/apps/details?id=com.curb%20line%26x%3D1");
  // Unlike MoreGames, this button plays no click, and the page is open before any further frame
  // has run.
  EXPECT_EQ(w.Plays("click"), 0);
  // The same press also stores these two values. Both differ from Pref's fallback of 0, so a
  // missing key would fail.
  EXPECT_EQ(w.Pref("FuelTank"), 10);
  EXPECT_EQ(w.Pref("review"), 5);
}

// The two settings are judged separately, and each bad one is replaced by its own default and
// named in the log.
TEST(StoreLinks, AnUnusableSettingFallsBackToTheDefaultWithOneLine) {
  MenuWorld w({.settings = {{"store-url", "file:///etc"}, {"app-id", ""}}});
  LogCapture log;
  ASSERT_TRUE(w.Press("Rate_us"));
  ASSERT_EQ(Opened(w).size(), 1u);
  EXPECT_EQ(Opened(w)[0], "https://store.example.com/store/apps/details?id=com.curbline.game");
  EXPECT_TRUE(log.Has("store: the store address \"file:///etc\" is not a plain http or https address; using "
                      "https://store.example.com"));
  EXPECT_TRUE(log.Has("store: the application id is empty; using com.curbline.game"));
}

// Puts a program name in front, since the parser takes arguments laid out as in main, where the
// first is not an option.
std::optional<CommandLine> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "curbline");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

// The command line wins over the environment; without either no setting is made and the default holds.
TEST(StoreLinks, SettingsComeFromTheCommandLineThenTheEnvironment) {
  std::string error;
  ::setenv("CURBLINE_STORE_URL", "https://env.example", 1);
  ::setenv("CURBLINE_APP_ID", "env.id", 1);
  auto cl = Parse({"--store-url", "https://cli.example"}, error);
  ASSERT_TRUE(cl) << error;
  // Both variables are set but only the address is on the command line, so the address shows which
  // source wins and the id shows that the environment fills the gap.
  auto s = Settings(*cl);
  EXPECT_EQ(s.at("store-url"), "https://cli.example");
  EXPECT_EQ(s.at("app-id"), "env.id");
  ::unsetenv("CURBLINE_STORE_URL");
  ::unsetenv("CURBLINE_APP_ID");
  EXPECT_TRUE(Settings(*Parse({}, error)).empty());

  // An address of another scheme, one with a query, an empty id and an option without its value
  // are all refused, and the error must name the option at fault.
  for (auto bad : {std::vector<const char*>{"--store-url", "ftp://x"}, {"--store-url", "https://x/?a=1"},
                   {"--app-id", ""}, {"--app-id"}}) {
    EXPECT_FALSE(Parse(bad, error));
    EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
  }
  EXPECT_NE(UsageText().find(std::string(store::kDefaultAddress)), std::string::npos);
}

}  // namespace
}  // namespace curb
