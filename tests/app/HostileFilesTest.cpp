// The real program against hostile files and a shared data folder: the exit code and the one line
// it must give, never a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/prefs/PrefsStore.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

namespace fs = std::filesystem;

// The status is what std::system returned. exitedWith asks for a normal end as well as the right
// code, so a run killed by a signal matches no code at all.
struct GameRun {
  int status = -1;
  std::string err;  // stderr
  bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs the program without a window and keeps stderr as one text, line ends included, so a test
// can compare the whole of it. Each call overwrites stderr.txt.
GameRun RunGame(const test::TempDir& dir, const std::string& args) {
  const fs::path errFile = dir.path() / "stderr.txt";
  GameRun r;
  r.status = std::system((std::string(CURB_BINARY) + " --headless " + args + " >/dev/null 2>" + errFile.string()).c_str());
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  r.err = text.str();
  return r;
}

// A second game on the same data folder would keep its own copy of the saved values and overwrite
// the first one's coins when it writes: it says so in one line and stops.
TEST(HostileFiles, ASecondInstanceOnOneDataFolderExitsWithOneLine) {
  test::TempDir dir;
  const fs::path data = dir.path() / "d";
  fs::create_directories(data);
  const std::string args = "--scene MainMenuScene --frames 2 --data-dir " + data.string();
  {
    // The running first instance: it holds the folder's lock.
    const int fd = ::open((data / "curbline.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // The test plays the first instance itself. LOCK_NB makes a lock already taken fail at once
    // instead of hanging the test, and closing the descriptor below releases it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The --pref would put a value in the store if the game got that far, so the absence of the
    // database below shows that it stopped before opening it.
    const GameRun second = RunGame(dir, args + " --pref NumberOfCoin=5");
    ::close(fd);
    EXPECT_TRUE(second.exitedWith(1)) << second.status;
    EXPECT_EQ(second.err, "curbline: another instance of the game is using " + data.string() +
                              "; close it first or choose another --data-dir\n");
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite3"));  // it touched nothing
  }
  // The same arguments work once the lock is released. The lock file itself is still in the
  // folder, so its mere presence must not count as a running game.
  const GameRun alone = RunGame(dir, args + " --pref NumberOfCoin=5");
  EXPECT_TRUE(alone.exitedWith(0)) << alone.status << alone.err;
  EXPECT_EQ(PrefsStore::Open(data)->GetInt("NumberOfCoin", 0), 5);
}

// Hostile start scenes through the real program: exit code 1 and the loader's one line naming the
// fault, whatever build runs it.
TEST(HostileFiles, AHostileStartSceneExitsWithOneAndItsLine) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& assets)> make;
    const char* line;  // part of the loader's line
  };
  // Gives a step that writes this text as the start scene. The text is copied into it because the
  // step runs later, from the table.
  auto scene = [](const std::string& text) {
    return [text](const fs::path& a) { std::ofstream(a / "scenes/Bad.json") << text; };
  };
  // Writes all the openings and then as many closings: a depth of 2 gives an N holding one N with
  // an empty child list. At 100000 levels, a loader that calls itself for each level without a
  // limit could run out of stack.
  auto nested = [](int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  };
  // The wrapping layer is 2 to the power 32 plus 1, which would pass as layer 1 if it were cut to
  // 32 bits.
  const Case cases[] = {
      {"a number as a name", scene(R"({"objects": [{"name": 7}]})"), "an object has no name"},
      {"null as a component type", scene(R"({"objects": [{"name": "X", "components": [{"type": null}]}]})"),
       "/X: a component entry has no \"type\""},
      {"objects not a list", scene(R"({"objects": 3})"), "/: \"objects\" must be a list"},
      {"a layer that wraps", scene(R"({"objects": [{"name": "X", "layer": 4294967297}]})"),
       "/X: \"layer\" is not a layer number 0-31 or a layer name"},
      {"children 100k deep", scene(nested(100000)), "objects nest deeper than 64 levels"},
      {"a prefab that instances itself",
       [](const fs::path& a) {
         // X brings in "me", whose child Child asks for "me" again. The loop is found there, which
         // is why the message names /X/Child and not /X.
         std::ofstream(a / "scenes/Bad.json") << R"({"objects": [{"name": "X", "prefab": "me"}]})";
         std::ofstream(a / "prefabs/me.json") << R"({"name": "M", "children": [{"name": "Child", "prefab": "me"}]})";
       },
       "/X/Child: prefab \"me\" contains itself"},
      {"a prefab fan-out",
       [](const fs::path& a) {
         std::ofstream(a / "scenes/Bad.json") << R"({"objects": [{"name": "X", "prefab": "f0"}]})";
         // Eight small files, each with 30 instances of the next: the levels below X hold 30, 900,
         // 27000 and then 810000 objects, so the limit of 100000 is passed on the fourth. The
         // nesting stays far below 64 levels and no prefab contains itself, so neither of those
         // checks would stop it.
         for (int l = 0; l < 8; ++l) {
           std::string children;
           for (int i = 0; i < 30; ++i)
             children += std::string(i ? "," : "") + R"({"name": "C", "prefab": "f)" + std::to_string(l + 1) + "\"}";
           std::ofstream(a / ("prefabs/f" + std::to_string(l) + ".json")) << R"({"name": "F", "children": [)" + children + "]}";
         }
         std::ofstream(a / "prefabs/f8.json") << R"({"name": "Leaf"})";
       },
       "more than 100000 objects"},
      {"the scene is a folder", [](const fs::path& a) { fs::create_directories(a / "scenes/Bad.json"); },
       "Bad.json is a directory"},
      {"the scene is a pipe", [](const fs::path& a) { ASSERT_EQ(mkfifo((a / "scenes/Bad.json").c_str(), 0600), 0); },
       "Bad.json is not a regular file"},
      {"the scene is /dev/zero", [](const fs::path& a) { fs::create_symlink("/dev/zero", a / "scenes/Bad.json"); },
       "Bad.json is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    // The folders must exist before this step, since opening a stream for writing does not create
    // them.
    c.make(assets);
    const GameRun r = RunGame(dir, "--assets " + assets.string() + " --scene Bad --frames 1 --data-dir " +
                                   (dir.path() / "d").string());
    EXPECT_TRUE(r.exitedWith(1)) << r.status << "\n" << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    // Two messages are wanted: the loader's, which names the fault, and the program's own, which
    // says that the start failed because of it.
    EXPECT_NE(r.err.find("cannot start: the scene \"Bad\" could not be loaded"), std::string::npos) << r.err;
    // These are words that sanitizer builds print in their reports. Some of those reports let the
    // program go on to its normal exit code, so the code alone would not reveal them.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }
}

// A layer list that is no file leaves only "Default" with one line; the game still starts.
TEST(HostileFiles, ALayerListThatIsAFolderStillStartsTheGame) {
  test::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  fs::create_directories(assets / "scenes");
  fs::create_directories(assets / "layers.json");
  std::ofstream(assets / "scenes/S.json") << R"({"objects": [{"name": "X"}]})";
  const GameRun r = RunGame(dir, "--assets " + assets.string() + " --scene S --frames 2 --data-dir " +
                                 (dir.path() / "d").string());
  // The scene's one object names no layer, so "Default" is enough to load it.
  EXPECT_TRUE(r.exitedWith(0)) << r.status << "\n" << r.err;
  EXPECT_NE(r.err.find("layers.json is a directory; using only \"Default\""), std::string::npos) << r.err;
}

// A save folder shared as an archive may carry links in place of the game's files, pointing at a
// shell's start-up file or another program's database. The game writes through none of them: each is
// moved aside with its one line, the run goes on (exit 0) and what they name is left as it was.
TEST(HostileFiles, LinksInTheDataFolderAreMovedAsideAndNeverWrittenThrough) {
  struct Case {
    const char* planted;
    const char* line;  // part of the one line that names it
  };
  const Case cases[] = {
      {"curbline.log", "curbline.log is a symbolic link; moved it to"},
      {"prefs.sqlite3", "prefs.sqlite3 is damaged (it is a symbolic link); moved it to"},
      {"prefs.sqlite3-wal", "prefs.sqlite3-wal is a symbolic link; moved it to"},
      {"analytics.sqlite3", "analytics.sqlite3 is a symbolic link; moved it to"},
      {"analytics.jsonl", "analytics.jsonl is a symbolic link; moved it to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    test::TempDir dir;
    const fs::path data = dir.path() / "d", profile = dir.path() / "profile";
    fs::create_directories(data);
    std::ofstream(profile) << "export PATH=/usr/bin\n";
    fs::create_symlink(profile, data / c.planted);
    const GameRun r = RunGame(dir, "--scene MainMenuScene --frames 30 --pref NumberOfCoin=5 --data-dir " + data.string());
    EXPECT_TRUE(r.exitedWith(0)) << r.status << "\n" << r.err;
    std::ifstream in(profile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "export PATH=/usr/bin\n");
    EXPECT_FALSE(fs::is_symlink(data / c.planted));
    size_t count = 0;
    for (size_t at = r.err.find(c.line); at != std::string::npos; at = r.err.find(c.line, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << r.err;
    EXPECT_EQ(PrefsStore::Open(data)->GetInt("NumberOfCoin", 0), 5);
  }
}

}  // namespace
}  // namespace curb
