/*
 * Checks the game's command line at two levels. In-process tests hand arguments to
 * ParseCommandLine through Parse and look at the resulting values or the one-line reason; two of
 * them walk setting::kRows, so a new row is tested without a new case. The CurblineProgram tests
 * start the built binary with std::system and judge it by exit code, output and the files it
 * leaves: 0 for a good run, 1 for a run that failed, 2 for wrong usage. std::system waits for the
 * program to end, so its saved store and output can be read straight afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/prefs/PrefsStore.h"
#include "state/SettingsTable.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// Puts a program name in front, where main's argv has it. The vector is a copy, so the caller's
// arguments stay as they were, but the strings are borrowed and must live until the call returns.
// Unlike main's argv there is no null pointer after the last argument, so the parser has to stop
// at the count.
std::optional<CommandLine> Parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "curbline");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), error);
}

// The options are spread over several calls because some exclude each other: --screenshot is
// refused together with --headless, and also without --frames.
TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  auto cl = Parse({"--headless", "--scene", "FreeWorldScene", "--frames", "120", "--data-dir", "/tmp/d", "--assets",
                   "/tmp/a", "--seed", "7", "--pref", "ModeSelection=2", "--pref", "NumberOfCoin=-5"},
                  error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->scene, "FreeWorldScene");
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->dataDir, "/tmp/d");
  EXPECT_EQ(cl->assetsDir, "/tmp/a");
  EXPECT_EQ(cl->seed, 7u);
  ASSERT_EQ(cl->prefs.size(), 2u);
  // The pairs keep the order of the command line, and a minus sign after the equals sign belongs
  // to the number.
  EXPECT_EQ(cl->prefs[1], (std::pair<std::string, int>{"NumberOfCoin", -5}));
  cl = Parse({"--frames", "3", "--screenshot", "shot.png", "--quality", "5", "--controls", "2"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->controls, 2);
  EXPECT_EQ(cl->screenshot, "shot.png");
  EXPECT_EQ(cl->quality, 5);
  cl = Parse({"--promo-feed", "http://127.0.0.1:8080/ad/1.json"}, error);
  ASSERT_TRUE(cl) << error;
  // Text settings are filed under the row's key, which has no leading dashes.
  EXPECT_EQ(cl->texts.at("promo-feed"), "http://127.0.0.1:8080/ad/1.json");
  cl = Parse({"--ad-server", "file:///srv/house-ads", "--analytics-url", "https://collect.example.com/v1",
              "--privacy-url", "https://studio.example.com/privacy"},
             error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->texts.at("ad-server"), "file:///srv/house-ads");
  EXPECT_EQ(cl->texts.at("analytics-url"), "https://collect.example.com/v1");
  EXPECT_EQ(cl->texts.at("privacy-url"), "https://studio.example.com/privacy");
}

TEST(CommandLine, BadUsageGivesAOneLineReason) {
  struct Case {
    std::vector<const char*> args;
    // A part of the expected reason: the option at fault, the bad value or the rule it broke. For
    // Coins=2147483648, one more than a 32-bit int holds, that is "32-bit".
    const char* mentions;
  } cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "12x"}, "12x"},
      {{"--seed", "abc"}, "--seed"},
      {{"--scene", "../x"}, "not a path"},
      {{"--pref", "NoEquals"}, "KEY=VALUE"},
      {{"--pref", "Coins=2147483648"}, "32-bit"},
      {{"--pref", "Coins=1.5"}, "32-bit"},
      {{"--fly"}, "unknown option"},
      {{"--quality", "6"}, "0 to 5"},
      {{"--controls", "3"}, "steering wheel"},
      {{"--promo-feed", "ftp://h/ad/1.json"}, "--promo-feed"},
      {{"--promo-feed", "file://relative/1.json"}, "--promo-feed"},
      {{"--promo-feed", "http://h/a b.json"}, "--promo-feed"},
      {{"--ad-server", "ftp://ads.example.com"}, "--ad-server"},
      {{"--ad-server", "http://ads.example.com/?x=1"}, "--ad-server"},
      {{"--ad-server", "file:///a b"}, "--ad-server"},
      {{"--analytics-url", "file:///tmp/collect"}, "--analytics-url"},
      {{"--privacy-url", "javascript:alert(1)"}, "--privacy-url"},
      {{"--screenshot", "a.png"}, "--frames"},
      {{"--headless", "--frames", "5", "--screenshot", "a.png"}, "leave out --headless"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(Parse(c.args, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The options of the settings table: each is in --help with its variable, takes its row's range (a
// saved row) or a value its rules take, and refuses one past either end with a reason.
TEST(CommandLine, EachSettingsOptionFollowsItsRow) {
  const std::string help = UsageText();
  for (const setting::Row& row : setting::kRows) {
    // A row without a flag has no option to test.
    if (row.flag.empty()) continue;
    SCOPED_TRACE(row.flag);
    const std::string flag(row.flag);
    // The line break and two spaces before the flag and the space after it make this match a whole
    // option at the start of a help line, not a mention in running text or the front of a longer
    // flag.
    EXPECT_NE(help.find("\n  " + flag + " "), std::string::npos) << help;
    if (!row.env.empty()) {
      EXPECT_NE(help.find(std::string(row.env)), std::string::npos);
    }
    std::string error;
    if (row.saved()) {
      for (int v : {row.min, row.max}) {
        // The string from std::to_string lives until the end of this full expression, which is
        // long enough for Parse to read its c_str().
        auto cl = Parse({flag.c_str(), std::to_string(v).c_str()}, error);
        ASSERT_TRUE(cl) << error;
        // A saved row other than GraphicsQuality is compared with controls, so a new saved row
        // with an option of its own needs a branch here.
        EXPECT_EQ(row.id == setting::Id::GraphicsQuality ? cl->quality : cl->controls, v);
      }
      // One step past each end: for --quality, which takes 0 to 5, that is -1 and 6. A row's
      // limits must stay clear of the limits of int, or this sum would overflow.
      for (int v : {row.min - 1, row.max + 1}) {
        EXPECT_FALSE(Parse({flag.c_str(), std::to_string(v).c_str()}, error));
        EXPECT_EQ(error, flag + " takes " + setting::RangeText(row) + ": " + std::to_string(v));
      }
    } else {
      // The upper-case scheme also shows that the parser stores the text unchanged.
      const std::string good = row.type == setting::Type::Address ? "HTTP://127.0.0.1:9" : "any.id";
      auto cl = Parse({flag.c_str(), good.c_str()}, error);
      ASSERT_TRUE(cl) << error;
      EXPECT_EQ(cl->texts.at(std::string(row.key)), good);
      // An empty value is an error when given as an option, while an empty variable just counts as
      // not set, as the next test shows.
      EXPECT_FALSE(Parse({flag.c_str(), ""}, error));
      EXPECT_EQ(error.rfind(flag + " takes ", 0), 0u) << error;
    }
  }
}

// Every text setting comes from its option, else from its variable, else not at all.
TEST(CommandLine, EachTextSettingComesFromItsOptionThenItsVariable) {
  for (const setting::Row& row : setting::kRows) {
    // Saved rows hold numbers and do not go through texts, so they are left out.
    if (row.saved()) continue;
    SCOPED_TRACE(row.key);
    const std::string env(row.env), flag(row.flag);
    std::string error;
    // A text row must have a variable; setenv below would fail with an empty name.
    ASSERT_FALSE(env.empty());
    ::setenv(env.c_str(), "https://env.example", 1);
    EXPECT_EQ(Settings(*Parse({}, error)).at(std::string(row.key)), "https://env.example");
    // The variable is still set at this point, so this shows that the option wins over it.
    EXPECT_EQ(Settings(*Parse({flag.c_str(), "https://option.example"}, error)).at(std::string(row.key)),
              "https://option.example");
    ::setenv(env.c_str(), "", 1);
    // An empty variable leaves the key out of the settings altogether, rather than storing an
    // empty text.
    EXPECT_FALSE(Settings(*Parse({}, error)).contains(row.key));
    ::unsetenv(env.c_str());
  }
}

// The real program: exit codes and the files it leaves in the data folder.
TEST(CurblineProgram, HeadlessRunLeavesStoreAndLogAndReportsFailures) {
  test::TempDir dir;
  const std::string bin = CURB_BINARY;
  const std::string data = (dir.path() / "d").string();
  // Returns the exit code alone; both output streams are thrown away. std::system gives a wait
  // status, which WEXITSTATUS has to unpack.
  auto run = [&](const std::string& args) {
    int status = std::system((bin + " " + args + " >/dev/null 2>&1").c_str());
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(run("--headless --scene MainMenuScene --frames 60 --data-dir " + data), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "d" / "prefs.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "d" / "curbline.log"));
  // A well-formed command line whose scene cannot be found fails as a run, with 1; "ten" on the
  // next line is refused as usage, with 2.
  EXPECT_EQ(run("--headless --scene NoSuchScene --frames 1 --data-dir " + data), 1);
  EXPECT_EQ(run("--headless --frames ten"), 2);
  EXPECT_EQ(run("--help"), 0);
}

// Without a display the window cannot open: one line that says so and points to --headless.
TEST(CurblineProgram, WithoutADisplayItSaysWhatIsMissingInOneLine) {
  test::TempDir dir;
  const std::string out = (dir.path() / "out.txt").string();
  // SDL_VIDEODRIVER goes too, since it could choose a driver that needs no display. Standard error
  // joins standard output in the file, so the one-line rule covers both.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(CURB_BINARY) +
                          " --scene FreeWorldScene --frames 5 --data-dir " + (dir.path() / "d").string() + " >" + out + " 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Stops the test here on any other count, because lines[0] is read below; the message guards
  // against calling back() on an empty list.
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

// The shipped drives, through the real program: each unlocks the next level in the saved store. The
// one from the menu also goes back to the menu and presses level 2, which only a usable button does.
TEST(CurblineProgram, RecordedDrivesUnlockTheNextLevel) {
  struct Case {
    const char* track;
    const char* start;
    const char* unlockKey;
    const char* chosenKey;  // the level the drive picked last, or null
    int chosen;
  } cases[] = {
      {"parking-0", "--scene FreeWorldScene --pref ModeSelection=0 --pref ParkingLevel=0", "LevelUnLock1", nullptr, 0},
      {"stunt-0", "--scene FreeWorldScene --pref ModeSelection=1 --pref StuntLevels=0", "StuntLevelUnLock1", nullptr, 0},
      {"menu-to-parking-0", "--scene MainMenuScene", "LevelUnLock1", "ParkingLevel", 1},
  };
  for (const Case& c : cases) {
    // A new folder for each case: two of them expect LevelUnLock1, and a shared store would let
    // the first unlock pass for the second.
    test::TempDir dir;
    // No --frames is given, so the test relies on the run ending by itself.
    const std::string cmd = std::string(CURB_BINARY) + " --headless --data-dir " + dir.path().string() + " " + c.start +
                            " --drive " + CURB_TEST_ASSETS + "/tracks/" + c.track + ".json >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << c.track;
    auto store = PrefsStore::Open(dir.path());
    EXPECT_EQ(store->GetInt(c.unlockKey, 0), 1) << c.track;
    EXPECT_GT(store->GetInt("NumberOfCoin", 0), 100) << c.track;
    if (c.chosenKey) {
      // The default of -1 is no level, so a key that was not saved cannot pass for a choice.
      // Levels count from 0, which makes level 2 the value 1.
      EXPECT_EQ(store->GetInt(c.chosenKey, -1), c.chosen) << c.track;
    }
  }
}

// The first run plays a short hand-written track and records it; the second plays that recording.
// Equal summary lines mean that the recording holds enough to reach the same state again.
TEST(CurblineProgram, ARecordedDriveReplaysToTheSameState) {
  test::TempDir dir;
  const std::string bin = CURB_BINARY;
  const std::string common = " --headless --scene FreeWorldScene --pref ModeSelection=2 --summary --frames 400";
  const std::string track = (dir.path() / "drive.json").string();
  dir.Write("in.json", R"({"steps": [{"t": 0.2, "throttle": 1}, {"t": 2.5, "steer": 0.4}, {"t": 4, "brake": 1}]})");
  // Returns the first line of standard output. The exit code is not looked at: a run that prints
  // nothing gives an empty string.
  auto summary = [&](const std::string& args, const std::string& out) {
    std::system((bin + common + args + " > " + out + " 2>/dev/null").c_str());
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
  };
  const std::string first = summary(" --data-dir " + (dir.path() / "a").string() + " --drive " +
                                        (dir.path() / "in.json").string() + " --record " + track,
                                    (dir.path() / "a.txt").string());
  // A data folder of its own keeps values saved by the first run from changing the start of the
  // second.
  const std::string again =
      summary(" --data-dir " + (dir.path() / "b").string() + " --drive " + track, (dir.path() / "b.txt").string());
  // Rules out two failed runs, whose empty lines would be equal too.
  EXPECT_NE(first.find("carPosition"), std::string::npos) << first;
  EXPECT_EQ(first, again);
}

struct ProgramRun {
  // The exit code, or 128 plus the signal number if a signal ended the run.
  int code;
  std::vector<std::string> lines;  // stderr
};

// Runs the program through the shell and collects its standard error. The file for it lies in dir
// and is overwritten by each call, and args is pasted in unquoted, so paths in it must hold no
// blanks or shell characters. Input comes from /dev/null, so a read from it ends at once.
ProgramRun RunProgram(const test::TempDir& dir, const std::string& args) {
  const std::string err = (dir.path() / "stderr.txt").string();
  const int status = std::system((std::string(CURB_BINARY) + " " + args + " </dev/null >/dev/null 2>" + err).c_str());
  // The status is the shell's. If the shell replaced itself with the program, a signal shows up
  // directly and is turned into 128 plus its number; if not, the shell has already exited with
  // that sum. Signal 11 gives 139 either way, so it cannot be taken for a code the tests expect.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), {}};
  std::ifstream in(err);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

// Hostile drive files through the real program: a usage error (exit 2) with one line naming the file
// and line, before anything starts; never a signal or a wait on a FIFO.
TEST(CurblineProgram, AHostileTrackIsAUsageErrorWithItsLine) {
  test::TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // plain open would hang the test.
  const auto fifo = dir.path() / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string file;
    // What follows the file name in the message, starting with the line number. In bad.json the
    // steer of 3 is on the third line of text, hence ":3:". 1e400 is too big for a double, while
    // 1e7 is a valid number beyond the 14400 seconds allowed.
    std::string line;
  } cases[] = {
      {dir.Write("bad.json", "{\"steps\": [\n  {\"t\": 0, \"throttle\": 1},\n  {\"t\": 1, \"steer\": 3}\n]}\n").string(),
       ":3: \"steer\" must be a number from -1 to 1"},
      {dir.Write("range.json", "{\"steps\": [\n  {\"t\": 1e400}\n]}\n").string(), ":2: a number is out of range"},
      {dir.Write("late.json", "{\"steps\": [\n  {\"t\": 1e7}\n]}\n").string(),
       ":2: \"t\" must be seconds from 0 to 14400"},
      {fifo.string(), ":1: is not a regular file"},
      {"/dev/zero", ":1: is not a regular file"},
      {dir.path().string(), ":1: is a directory"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(dir, "--headless --data-dir " + dir.path().string() + " --drive " + c.file);
    EXPECT_EQ(run.code, 2) << c.file;
    ASSERT_EQ(run.lines.size(), 1u) << c.file;
    // Compares the whole line, so the prefix, the path and the reason are all fixed by this test.
    EXPECT_EQ(run.lines[0], "curbline: --drive " + c.file + c.line);
  }
}

// A recording that cannot be saved fails the run (exit 1) with the reason, as does nothing else here:
// a FIFO in the log's place is skipped with a warning, a scene name that is not UTF-8 still gives a
// summary.
TEST(CurblineProgram, OutputsThatCannotBeWrittenAreReportedNotHungOn) {
  test::TempDir dir;
  const std::string data = (dir.path() / "d").string();
  std::filesystem::create_directories(data);
  const std::string common = "--headless --scene MainMenuScene --frames 3 --data-dir " + data;
  {
    // On Linux /dev/full can be opened, but writing to it fails for lack of space, so this covers
    // an error that comes after the open. The missing folder in the next block fails at the open
    // itself.
    const ProgramRun run = RunProgram(dir, common + " --record /dev/full");
    EXPECT_EQ(run.code, 1);
    ASSERT_FALSE(run.lines.empty());
    // The last line is the one compared, so other messages may come before it.
    EXPECT_EQ(run.lines.back(), "error: track: cannot write /dev/full: No space left on device");
  }
  {
    const ProgramRun run = RunProgram(dir, common + " --record " + data + "/no/such/drive.json");
    EXPECT_EQ(run.code, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "error: track: cannot write " + data + "/no/such/drive.json: No such file or directory");
  }
  {
    const auto log = std::filesystem::path(data) / "curbline.log";
    // The runs above may have left a log here, and mkfifo fails if the name is taken.
    std::filesystem::remove(log);
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    const ProgramRun run = RunProgram(dir, common);
    EXPECT_EQ(run.code, 0);
    ASSERT_FALSE(run.lines.empty());
    // That system message is what a non-blocking open for writing gives on a FIFO without a
    // reader; a blocking open would wait instead.
    EXPECT_EQ(run.lines[0], "warning: log: cannot write " + log.string() +
                                ": No such device or address; logging to stderr only");
  }
  {
    // The menu scene under a name that is not UTF-8: the summary replaces the bad byte, the log
    // shows it escaped.
    const auto assets = dir.path() / "assets";
    // Works on a copy of the assets, so the oddly named scene stays out of the shared folder.
    std::filesystem::copy(CURB_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(assets / "scenes" / "MainMenuScene.json", assets / "scenes" / "Menu\xff.json");
    const std::string out = (dir.path() / "summary.txt").string();
    // The byte 0xff occurs nowhere in valid UTF-8; the single quotes pass it through the shell
    // unchanged.
    const int status = std::system((std::string(CURB_BINARY) + " --headless --frames 3 --summary --scene 'Menu\xff' --assets " +
                                    assets.string() + " --data-dir " + data + " >" + out + " 2>/dev/null")
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    // The three bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character, so one bad
    // byte becomes one such character and "Menu" stays whole.
    EXPECT_NE(line.find("\"scene\":\"Menu\xef\xbf\xbd\""), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace curb
