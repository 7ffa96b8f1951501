// Extra controller mappings: a pad SDL cannot map by itself (SDL's virtual joystick as a plain
// joystick) becomes a game controller from a mapping line in the data folder's gamecontrollerdb.txt,
// with its buttons where the line puts them; a bad mapping file gets one log line and no harm.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/window/PadMappings.h"
#include "support/TestWorld.h"
#include "support/VirtualPad.h"

namespace curb {
namespace {

using test::TempDir;

// Starts SDL's controller subsystem for each test and gives it an empty folder and a log capture
// that spans the whole test.
struct PadMappings : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // A value set in the developer's own environment would bring in another mapping file and
    // change the counts.
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
  }
  void TearDown() override {
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  TempDir dir;
  LogCapture log;
  // Counts only lines that begin with "controllers: ". Searching backwards from position 0 can
  // match nowhere but at the start, and each comparison adds 0 or 1.
  int Lines() const {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.rfind("controllers: ", 0) == 0;
    return n;
  }
};

TEST_F(PadMappings, AMappingLineMakesAnUnknownPadAControllerWithItsButtonsInPlace) {
  const int device = test::AttachPlainPad(0x0c0b);
  ASSERT_GE(device, 0) << SDL_GetError();
  // Before the load the pad must be unknown; otherwise the later check would prove nothing about
  // the file.
  EXPECT_FALSE(SDL_IsGameController(device));
  const std::string guid = test::GuidOf(device);
  // Four kinds of line in one file: a comment, a mapping for another platform, a line that is no
  // mapping, and the one for this pad. Only the third counts as not understood, and only the last
  // as loaded. The platform name comes from SDL because it must match the running system, and the
  // mixed line endings show that a trailing carriage return does no harm.
  dir.Write(kPadMappingFile, std::string("# our test pad\n") +
                                 "03000000ffffffffffffffffffffffff,Some Windows Pad,a:b0,platform:Windows,\n" +
                                 "this is not a mapping\r\n" + guid +
                                 ",Curbline Test Stick,a:b2,b:b3,x:b0,y:b1,start:b5,leftx:a0,lefty:a1,platform:" +
                                 SDL_GetPlatform() + ",\r\n");
  EXPECT_EQ(LoadPadMappings(dir.path()), 1);
  EXPECT_EQ(Lines(), 1);
  EXPECT_TRUE(log.Contains("controllers: 1 mapping from ")) << log.lines().back();
  EXPECT_TRUE(log.Contains("(1 line not understood, skipped)"));

  ASSERT_TRUE(SDL_IsGameController(device));
  SDL_GameController* pad = SDL_GameControllerOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // The virtual buttons are pressed on the joystick underneath, then read back through the
  // controller, so the mapping lies between the two.
  SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);
  // The line has a:b2 and x:b0, so raw button 2 must arrive as A and leave X alone. Likewise raw
  // button 5 is start further down.
  SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
  // The new button state reaches the controller only with this update.
  SDL_GameControllerUpdate();
  EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A), 1);
  EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X), 0);
  SDL_JoystickSetVirtualButton(stick, 2, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(stick, 5, SDL_PRESSED);
  SDL_GameControllerUpdate();
  EXPECT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START), 1);
  // The controller is closed before its device is detached.
  SDL_GameControllerClose(pad);
  SDL_JoystickDetachVirtual(device);
}

TEST_F(PadMappings, ABadMappingFileGetsOneLineAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> make;  // the file SDL_GAMECONTROLLERCONFIG_FILE names
    const char* says;
  };
  // Unusable lines are counted in the message, as with the three in "words, not mappings".
  // Comments and blank lines are not, so a file of only those gets a message without a count.
  const Case cases[] = {
      {"a missing file", [](const TempDir& d) { return d.path() / "nowhere.txt"; }, "cannot be opened"},
      {"a folder", [](const TempDir& d) { return d.path(); }, "is a directory"},
      {"words, not mappings", [](const TempDir& d) { return d.Write("words.txt", "hello,pad\nx:b1\n,,,\n"); },
       "holds no mapping for this system (3 lines not understood)"},
      {"binary noise",
       [](const TempDir& d) {
         // The multiplier is odd, so each run of 256 steps yields every byte value once, zero and
         // newline included. The content is the same on every run, which keeps a failure
         // repeatable.
         std::string noise;
         for (int i = 0; i < 4096; ++i) noise += char((i * 7919) % 256);
         return d.Write("noise.bin", noise);
       },
       "not understood"},
      {"only comments", [](const TempDir& d) { return d.Write("empty.txt", "# nothing here\n\n"); },
       "holds no mapping for this system; pads keep their own mappings"},
      {"a huge file",
       [](const TempDir& d) {
         // Created empty and then stretched to 64 MiB, so the test need not write that much data
         // itself.
         const auto file = d.Write("huge.txt", "");
         std::filesystem::resize_file(file, 64u << 20);
         return file;
       },
       "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture covers all rows, so each one compares with the count before it.
    const int before = Lines();
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.make(dir).c_str(), 1);
    // The folder passed here does not exist, which leaves the file named in the environment as the
    // only source.
    EXPECT_EQ(LoadPadMappings(dir.path() / "no-data-folder"), 0);
    EXPECT_EQ(Lines(), before + 1);
    EXPECT_TRUE(log.Contains(c.says)) << log.lines().back();
  }
  // No file of its own in the data folder and none named: nothing to say.
  unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
  const int before = Lines();
  // A missing default file is the normal case and stays silent, unlike a missing file that the
  // environment names.
  EXPECT_EQ(LoadPadMappings(dir.path()), 0);
  EXPECT_EQ(Lines(), before);
}

}  // namespace
}  // namespace curb
