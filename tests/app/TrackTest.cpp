// Button presses in recorded drives: a press may name the argument of the button it means (the mode
// or level it stands for), and a recording keeps that argument so its replay presses the same one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/Track.h"
#include "platform/core/Log.h"
#include "menu/MenuWorld.h"
#include "support/GameWorld.h"
#include "support/KeyboardPlayer.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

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

// Each fault names the line of the step (or bracket) it is in; of two faults in one step the first
// key in alphabetical order is named, and a file that is not JSON further on says so first.
TEST(Track, AFaultNamesItsStepsLine) {
  struct Case {
    const char* text;
    const char* where;  // null: the track reads
  } cases[] = {
      {"{\"steps\": [\n {\"t\": 0},\n 5\n]}", ":3: a step must be an object"},
      {"{\"steps\": [\n {\"t\": 0},\n\n [{\"t\": 1}]\n]}", ":4: a step must be an object"},
      {"{\"steps\": 5}", ":1: a track is an object with a \"steps\" list"},
      {"[{\"t\": 0}]", ":1: a track is an object with a \"steps\" list"},
      {"{\"laps\": [\n {\"t\": 0}\n]}", ":1: a track is an object with a \"steps\" list"},
      {"{\"steps\": [\n {\"t\": 1},\n {\"t\": 0.5}\n]}", ":3: \"t\" goes back in time"},
      {"{\"steps\": [\n {\"t\": 0},\n {\"throttle\": 1}\n]}", ":3: a step needs \"t\""},
      {"{\"steps\": [\n {\"zoom\": 1, \"t\": -1, \"brake\": 2}\n]}", ":2: \"brake\" must be a number from 0 to 1"},
      {"{\"steps\": [\n {\"zoom\": 1, \"t\": -1}\n]}", ":2: \"t\" must be seconds from 0 to 14400"},
      {"{\"steps\": [\n {\"steer\": 9, \"aim\": 1, \"t\": 0}\n]}", ":2: unknown key \"aim\""},
      {"{\"steps\": [\n {\"t\": 0, \"a\\nb\\u0007\": 1}\n]}", ":2: unknown key \"a\\nb\\x07\""},
      {"{\"steps\": [\n {\"t\": -1},\n {\"t\": 0,,}\n]}", ":3: not valid JSON"},
      {"{\"steps\": [\n {\"t\": 0},\n {\"t\": 1, \"press\": [[[[[\"Go\"]]]]]}\n]}", ":3: \"press\" must name an operation"},
      {"{\"steps\": [\n {\"t\": 0},\n {\"t\": 1, \"press\":\n [[[[[[\"Go\"]]]]]]}\n]}", ":4: nested too deep"},
      {"{\"name\": {\"a\": [1, {\"b\": null}]},\n \"steps\": [{\"t\": 0, \"press\": \"Go\", \"arg\": -3}]}", nullptr},
  };
  for (const Case& c : cases) {
    std::string error;
    auto track = ParseTrack(c.text, "t.json", error);
    if (!c.where) {
      ASSERT_TRUE(track) << error;
      EXPECT_EQ(track->steps.at(0).press, "Go");
      EXPECT_EQ(track->steps.at(0).arg, -3);
    } else {
      EXPECT_FALSE(track) << c.text;
      EXPECT_EQ(error, std::string("t.json") + c.where) << c.text;
    }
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

// A step written (its time in seconds, to the millisecond) reads back as the same step, all the way
// to the limit; the rounding is the one every checked-in track was made with.
TEST(Track, EveryStepWrittenInSecondsReadsBackAsItsStep) {
  const long last = StepOf(kMaxTrackSeconds);
  ASSERT_EQ(last, 14400L * 60);
  long wrong = 0, first = -1;
  for (long step = 0; step <= last; ++step) {
    const double written = std::round(TimeOfStep(step) * 1000) / 1000;
    if (StepOf(written) != step && wrong++ == 0) first = step;
  }
  EXPECT_EQ(wrong, 0) << "first at step " << first;
  EXPECT_EQ(StepOf(0.517), 31);  // parking-0's throttle step, as lround(t * 60) put it
  EXPECT_EQ(StepOf(0.025), 2);   // a half step rounds as before
}

// Escape that reaches a panel's way back is kept as a "back" entry at the step it acted before, and
// its replay goes back at that step too: a pause and its resume by the keys show the pause panel on
// the same steps.
TEST(Track, AnEscapeThatGoesBackReplaysAtItsStep) {
  constexpr long kSteps = 40;
  std::vector<bool> recordedPause, replayedPause;
  Track track;
  {
    test::GameWorld w;
    ASSERT_TRUE(w.LoadParkingLevel(0));
    TrackRecorder recorder;
    long step = 0;
    test::KeyboardPlayer keys(w.engine, [&] {
      w.Frames(1);
      recorder.AfterStep(w.engine, step++);
      recordedPause.push_back(w.Shown("/Canvas/LevelPasuePanel"));
    });
    keys.Frames(10);
    keys.Tap(RawKey::Escape);
    keys.Frames(10);
    keys.Tap(RawKey::Escape);
    keys.Frames(kSteps - step);
    track = recorder.track();
  }
  std::vector<long> backs;
  for (const TrackStep& s : track.steps)
    if (s.back) backs.push_back(StepOf(s.t));
  EXPECT_EQ(backs, (std::vector<long>{10, 22}));
  ASSERT_TRUE(recordedPause.at(10) && !recordedPause.at(9) && !recordedPause.back());

  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteTrack(track, dir.path() / "back.json", error)) << error;
  auto back = ReadTrack(dir.path() / "back.json", error);
  ASSERT_TRUE(back) << error;
  test::GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0));
  TrackPlayer player(std::move(*back));
  for (long step = 0; step < kSteps; ++step) {
    player.BeforeStep(w.engine, step);
    w.Frames(1);
    replayedPause.push_back(w.Shown("/Canvas/LevelPasuePanel"));
  }
  EXPECT_EQ(replayedPause, recordedPause);
  DrivingInput::suppressed = false;

  for (const char* bad : {R"({"t": 1, "back": 1})", R"({"t": 1, "back": true, "press": "ResumeButton"})"}) {
    EXPECT_FALSE(ParseTrack(std::string("{\"steps\": [") + bad + "]}", "bad.json", error)) << bad;
  }
  EXPECT_NE(error.find("a step either presses a button or goes back"), std::string::npos) << error;
}

// A recording ends with an empty entry a second before it stopped, so its replay (a second past the
// last entry) stops where it did; an input in that last second ends it at the input.
TEST(Track, ARecordingEndsSoItsReplayStopsWhereItDid) {
  for (const long change : {50L, 180L}) {
    SCOPED_TRACE(change);
    test::GameWorld w;
    ASSERT_TRUE(w.LoadParkingLevel(0));
    TrackRecorder recorder;
    for (long step = 0; step < 200; ++step) {
      if (step == change) w.vehicle().throttleInput = 1;
      recorder.AfterStep(w.engine, step);
    }
    recorder.Finish(200);
    const Track& track = recorder.track();
    ASSERT_GE(track.steps.size(), 3u);
    EXPECT_FALSE(track.steps.back().throttle);
    EXPECT_EQ(TrackPlayer(track).lastStep(), std::max(140L, change + 1));
  }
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

// Presses due in one frame run in order; one that finds no button is logged each time (the log
// counts the repeats), and after a click has changed what is shown the same press is looked for
// again and found.
TEST(Track, PressesOfOneFrameSeeWhatTheClicksBeforeThemShowed) {
  // Options opens without an ad, so its buttons can be pressed in the frame that shows them.
  std::string text = R"({"steps": [{"t": 0, "press": "LowGraphic"}, {"t": 0, "press": "OptionBTN"}, {"t": 0, "press": "LowGraphic"},)";
  for (int i = 0; i < 1000; ++i) text += R"({"t": 0, "press": "NoSuchButton"},)";
  text += R"({"t": 0, "press": "UltraGraphic"}]})";
  std::string error;
  auto track = ParseTrack(text, "presses.json", error);
  ASSERT_TRUE(track) << error;
  ASSERT_EQ(track->steps.size(), 1004u);
  MenuWorld w;
  LogCapture log;
  TrackPlayer player(std::move(*track));
  player.BeforeFrame(w.engine(), 0);
  w.Frames(1);
  EXPECT_EQ(log.Count("track: no shown, usable, uncovered button calls \"LowGraphic\""), 1);
  EXPECT_EQ(log.Count("track: no shown, usable, uncovered button calls \"NoSuchButton\""), 1000);
  EXPECT_TRUE(w.Shown("/Canvas/OptionPanel"));
  EXPECT_EQ(w.engine().qualityLevel(), 5);  // the press after the thousand misses is found too
  DrivingInput::suppressed = false;
}

// What a parsed tree would give is what the streamed reader gives: a later "steps" wins, other keys
// are left alone, a field that is a list or an object is the wrong kind.
TEST(Track, TheReaderTakesTheFileAsATreeWould) {
  struct Case {
    const char* text;
    size_t steps;          // when it reads
    const char* error;     // part of the error otherwise
  } cases[] = {
      {R"({"name": "x", "steps": [{"t": 1}], "extra": [[1], {"a": 2}]})", 1, nullptr},
      {R"({"steps": [{"t": 5}, {"t": 1}], "steps": [{"t": 0}, {"t": 2}, {"t": 3}]})", 3, nullptr},
      {R"({"steps": [{"t": 0}], "steps": 3})", 0, "a track is an object with a \"steps\" list"},
      {R"([{"t": 0}])", 0, "a track is an object with a \"steps\" list"},
      {"{\"steps\": [\n{\"t\": 0},\n{\"t\": [1]}]}", 0, ":3: \"t\" must be seconds"},
      {"{\"steps\": [\n{\"t\": 0},\n{\"t\": 1, \"press\": {\"a\": 1}}]}", 0, ":3: \"press\" must name an operation"},
      {"{\"steps\": [\n{\"t\": 0},\n7]}", 0, ":3: a step must be an object"},
      {"{\"steps\": [\n{\"t\": 2},\n{\"t\": 1}, {\"t\": 0,,}]}", 0, ":3: not valid JSON"},  // syntax first
  };
  for (const Case& c : cases) {
    std::string error;
    auto track = ParseTrack(c.text, "t.json", error);
    if (!c.error) {
      ASSERT_TRUE(track) << c.text << ": " << error;
      EXPECT_EQ(track->steps.size(), c.steps) << c.text;
    } else {
      EXPECT_FALSE(track) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
  }
}

}  // namespace
}  // namespace curb
