// Button presses in recorded drives: a press may name the argument of the button it means (the mode
// or level it stands for), and a recording keeps that argument so its replay presses the same one.
#include <gtest/gtest.h>

#include "app/Track.h"
#include "menu/MenuWorld.h"
#include "platform/vehicle/DrivingInput.h"

namespace curb {
namespace {

using test::MenuWorld;

TEST(Track, AnArgumentIsAWholeNumberThatBelongsToAPress) {
  struct Case {
    const char* step;
    const char* error;  // null: the track reads
  } cases[] = {
      {R"({"t": 1, "press": "ModeSelection", "arg": 2})", nullptr},
      {R"({"t": 1, "arg": 2})", "\"arg\" belongs to a \"press\""},
      {R"({"t": 1, "press": "ModeSelection", "arg": 1.5})", "\"arg\" must be a whole number"},
      {R"({"t": 1, "press": "ModeSelection", "arg": "1"})", "\"arg\" must be a whole number"},
      {R"({"t": 1, "press": "ModeSelection", "arg": 4294967296})", "\"arg\" must be a whole number"},
      {R"({"t": 1, "press": "ModeSelection", "arg": 18446744073709551615})", "\"arg\" must be a whole number"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const auto file = dir.Write("t.json", std::string("{\"steps\": [\n") + c.step + "\n]}\n");
    std::string error;
    auto track = ReadTrack(file, error);
    if (!c.error) {
      ASSERT_TRUE(track) << error;
      EXPECT_EQ(track->steps.at(0).arg, 2);
    } else {
      EXPECT_FALSE(track) << c.step;
      EXPECT_NE(error.find(std::string(":2: ") + c.error), std::string::npos) << error;
    }
  }
}

TEST(Track, ARecordedModeChoiceReplaysToTheSameMode) {
  test::TempDir dir;
  const auto file = dir.path() / "menu.json";
  {
    MenuWorld w;
    TrackRecorder recorder;
    ASSERT_TRUE(w.Press("StartBTN"));
    ASSERT_TRUE(w.Press("CarS"));
    ASSERT_TRUE(w.Press("ModeSelection", 2));
    ASSERT_TRUE(WriteTrack(recorder.track(), file));
  }
  std::string error;
  auto track = ReadTrack(file, error);
  ASSERT_TRUE(track) << error;
  MenuWorld w;
  TrackPlayer player(std::move(*track));
  for (long frame = 0; frame < 5; ++frame) {
    player.BeforeFrame(w.engine(), frame);
    w.Frames(1);
  }
  EXPECT_TRUE(w.Shown("/Canvas/FreeDrivePanel"));
  EXPECT_FALSE(w.Shown("/Canvas/ParkingPanel"));
  EXPECT_EQ(w.Pref("ModeSelection", -1), 2);
  DrivingInput::suppressed = false;  // the player holds it for the whole run
}

}  // namespace
}  // namespace curb
