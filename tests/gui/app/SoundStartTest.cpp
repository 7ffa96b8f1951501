// The windowed game opens the sound card through the sound library: whether or not a device is
// found, the start-up says so in one line of its own and the library and its backends print nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(SoundStart, OneLineOfOurOwnAndNoneOfTheLibrarys) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  TempDir dir;
  const auto log = dir.path() / "stderr.txt";
  // The real driver search, as a player's machine runs it (no null driver forced).
  const std::string cmd = std::string("env -u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL ") + CURB_BINARY + " --data-dir " +
                          (dir.path() / "data").string() + " --frames 3 2>" + log.string() + " >/dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  std::ifstream in(log);
  std::string line;
  int ours = 0;
  std::ostringstream foreign;
  while (std::getline(in, line)) {
    if (line.find("audio:") != std::string::npos) {
      ++ours;
    } else if (line.find("window:") == std::string::npos && line.find("ads:") == std::string::npos) {
      foreign << line << "\n";
    }
  }
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(foreign.str().find("ALSA"), std::string::npos) << foreign.str();
  EXPECT_EQ(foreign.str().find("AL lib"), std::string::npos) << foreign.str();
  EXPECT_EQ(foreign.str().find("[ALSOFT]"), std::string::npos) << foreign.str();
}

}  // namespace
}  // namespace curb::test
