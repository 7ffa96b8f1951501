// Saved window settings are what the real program opens with: the window size chosen in the
// settings, and fullscreen over it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GuiFixture.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(SettingsWindow, TheSavedWindowSizeAndFullscreenApplyAtLaunch) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  struct Case {
    const char* name;
    const char* prefs;
    int width, height;
  } cases[] = {{"settings-small-window", "--pref WindowSize=3", 1024, 576},
               // Xvfb's screen is 1280x720 in the test runs: fullscreen fills it whatever the size.
               {"settings-fullscreen", "--pref WindowSize=3 --pref Fullscreen=1", 1280, 720}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramShot shot = RunProgram(dir.path(), c.name, std::string(c.prefs) + " --frames 20");
    ASSERT_EQ(shot.exitCode, 0);
    EXPECT_EQ(shot.image.width, c.width);
    EXPECT_EQ(shot.image.height, c.height);
    ExpectNotBlank(shot.image, c.name);
  }
}

}  // namespace
}  // namespace curb::test
