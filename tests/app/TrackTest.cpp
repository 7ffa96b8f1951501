// Button presses in recorded drives: a press may name the argument of the button it means (the mode
// or level it stands for), and a recording keeps that argument so its replay presses the same one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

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

// Hostile drive files: each is refused with "FILE:LINE: reason", never an exception, a hang or an
// allocation the size of the input's claims.
TEST(Track, HostileFilesAreRefusedWithTheirLine) {
  test::TempDir dir;
  const std::string deep = "{\"steps\": [\n" + std::string(100000, '[') + std::string(100000, ']') + "\n]}";
  struct Case {
    const char* name;
    std::string text;  // empty: the path is made by the case itself
    const char* where;
  } cases[] = {
      {"range.json", "{\"steps\": [\n {\"t\": 0},\n {\"t\": 1e400}\n]}", ":3: a number is out of range"},
      {"range-int.json", "{\"steps\": [\n {\"t\": 0, \"throttle\": -1e400}]}", ":2: a number is out of range"},
      {"frames.json", "{\"steps\": [\n {\"t\": 1e18}]}", ":2: \"t\" must be seconds from 0 to 14400"},
      {"day.json", "{\"steps\": [\n {\"t\": 1e7}]}", ":2: \"t\" must be seconds from 0 to 14400"},
      {"negative.json", "{\"steps\": [\n {\"t\": -0.5}]}", ":2: \"t\" must be seconds from 0 to 14400"},
      {"syntax.json", "{\"steps\": [\n {\"t\": 0,,}]}", ":2: not valid JSON"},
      {"deep.json", deep, ":2: nested too deep"},
      {"empty.json", " ", ":1: not valid JSON"},
  };
  for (const Case& c : cases) {
    const auto file = dir.Write(c.name, c.text);
    std::string error;
    EXPECT_FALSE(ReadTrack(file, error)) << c.name;
    EXPECT_EQ(error, file.string() + c.where) << c.name;
  }
  // Not regular files: a folder, a FIFO (no writer: opening it must not wait for one), a device that
  // never ends, and a file past the size cap (sparse, so the test writes nothing).
  const auto fifo = dir.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir.path() / "big.json";
  std::ofstream(big).close();
  std::filesystem::resize_file(big, kMaxTrackBytes + 1);
  const std::pair<std::filesystem::path, std::string> paths[] = {
      {dir.path(), ":1: is a directory"},
      {fifo, ":1: is not a regular file"},
      {"/dev/zero", ":1: is not a regular file"},
      {big, ":1: is larger than 33554432 bytes"},
      {dir.path() / "missing.json", ":1: cannot be opened: No such file or directory"},
  };
  for (const auto& [path, where] : paths) {
    std::string error;
    EXPECT_FALSE(ReadTrack(path, error)) << path;
    EXPECT_EQ(error, path.string() + where);
  }
}

TEST(Track, TheLongestAllowedDriveReadsAndKeepsItsLastFrame) {
  test::TempDir dir;
  const auto file = dir.Write("long.json", "{\"steps\": [{\"t\": 0, \"throttle\": 1}, {\"t\": 14400, \"brake\": 1}]}");
  std::string error;
  auto track = ReadTrack(file, error);
  ASSERT_TRUE(track) << error;
  EXPECT_EQ(TrackPlayer(std::move(*track)).lastFrame(), 14400L * 60);
  DrivingInput::suppressed = false;
}

// A recording that cannot be written says why: checked after close, so a full device is caught.
TEST(Track, AWriteThatFailsGivesTheReason) {
  test::TempDir dir;
  Track track;
  track.steps.push_back({.t = 1, .throttle = 1.0f});
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {"/dev/full", "No space left on device"},
      {dir.path() / "no" / "such" / "folder.json", "No such file or directory"},
      {dir.path(), "Is a directory"},
  };
  for (const auto& [path, reason] : cases) {
    std::string why;
    EXPECT_FALSE(WriteTrack(track, path, why)) << path;
    EXPECT_EQ(why, reason) << path;
  }
  std::string why;
  EXPECT_TRUE(WriteTrack(track, dir.path() / "ok.json", why)) << why;
  auto back = ReadTrack(dir.path() / "ok.json", why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->steps.at(0).throttle, 1.0f);
}

TEST(Track, ARecordedModeChoiceReplaysToTheSameMode) {
  test::TempDir dir;
  const auto file = dir.path() / "menu.json";
  // No ad fills, so none holds the presses that follow one another in the same frame.
  test::MenuWorldOptions noAds;
  noAds.adSource = [] {
    auto s = std::make_unique<ads::ScriptedAdSource>();
    s->SetFallback({ads::AdError{ads::AdError::kNoFill, "no fill"}});
    return s;
  };
  {
    MenuWorld w(noAds);
    TrackRecorder recorder;
    ASSERT_TRUE(w.Press("StartBTN"));
    ASSERT_TRUE(w.Press("CarS"));
    ASSERT_TRUE(w.Press("ModeSelection", 2));
    std::string why;
    ASSERT_TRUE(WriteTrack(recorder.track(), file, why)) << why;
  }
  std::string error;
  auto track = ReadTrack(file, error);
  ASSERT_TRUE(track) << error;
  MenuWorld w(noAds);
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
