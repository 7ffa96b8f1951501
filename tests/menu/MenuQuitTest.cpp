// Quitting from the menu in the real program: it asks first, then ends cleanly with the store closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "platform/prefs/PrefsStore.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

TEST(MenuQuit, ExitAsksFirstThenEndsTheProgramWithTheStoreClosed) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  const auto track = dir.Write("quit.json", R"({"steps": [
    {"t": 0.2, "press": "ExitBTN"},
    {"t": 0.4, "press": "ExitNoBTN"},
    {"t": 0.6, "press": "ExitBTN"},
    {"t": 0.8, "press": "ExitYesBTN"}]})");
  // The consent question was answered on an earlier launch: the menu takes the presses.
  const std::string command = std::string(CURB_BINARY) + " --headless --frames 3000 --data-dir " + data.string() +
                              " --pref PolicyCheck=1 --drive " + track.string() + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(data / "curbline.log");
  std::stringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  EXPECT_EQ(text.find("track: no shown, usable"), std::string::npos) << text;
  EXPECT_NE(text.find("menu: the player quits"), std::string::npos);
  // A store closed cleanly leaves no write-ahead log behind.
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite3-wal"));
  EXPECT_EQ(PrefsStore::Open(data)->GetInt("MainMenu", -1), 1);
}

}  // namespace
}  // namespace curb
