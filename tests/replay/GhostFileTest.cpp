#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/CommandLine.h"
#include "platform/core/Log.h"
#include "replay/GhostStore.h"
#include "replay/SavedRunSetup.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

const std::filesystem::path kAssets = CURB_TEST_ASSETS;

// A run of `steps` steps whose poses say which run it is (x = id).
GhostRun MakeRun(int steps, float id = 1, std::string level = "parking-2") {
  GhostRun run;
  run.header = {std::move(level), "hatch", GameVersion(), "2027-01-02T09:00:00Z", steps};
  for (int i = 0; i < steps; ++i)
    run.poses.push_back({{id, 0.5f, -0.001f * static_cast<float>(i)}, glm::angleAxis(0.01f * i, glm::vec3(0, 1, 0))});
  TrackStep go;
  go.throttle = 1;
  run.track.steps.push_back(go);
  TrackStep turn;
  turn.t = 0.5;
  turn.steer = -0.25f;
  run.track.steps.push_back(turn);
  TrackStep pause;  // Escape in the level, which a saved run must replay too
  pause.t = 1.0;
  pause.back = true;
  run.track.steps.push_back(pause);
  return run;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int GhostLines(const LogCapture& log) {
  return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(),
                                        [](const std::string& l) { return l.find("ghost:") != std::string::npos; }));
}

TEST(GhostFile, ReadsBackWhatItWroteAndPlaysAsATrack) {
  test::TempDir dir;
  const GhostRun run = MakeRun(90);
  std::string error;
  ASSERT_TRUE(WriteGhost(run, dir.path() / "g.json", error)) << error;
  std::optional<GhostRun> back = ReadGhost(dir.path() / "g.json", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->header.level, "parking-2");
  EXPECT_EQ(back->header.car, "hatch");
  EXPECT_EQ(back->header.runSteps, 90);
  ASSERT_EQ(back->poses.size(), 90u);
  EXPECT_NEAR(back->poses[89].position.z, run.poses[89].position.z, 1e-3);
  EXPECT_NEAR(glm::dot(back->poses[89].rotation, run.poses[89].rotation), 1.0f, 1e-5);
  // The same file is a plain recorded drive too.
  std::optional<Track> track = ReadTrack(dir.path() / "g.json", error);
  ASSERT_TRUE(track) << error;
  ASSERT_EQ(track->steps.size(), 3u);
  EXPECT_EQ(track->steps[1].steer, -0.25f);
  EXPECT_TRUE(track->steps[2].back);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A ghost that cannot be used is passed over with one line, whatever is wrong with it.
TEST(GhostStore, DamagedAndForeignGhostsAreRefusedWithOneLine) {
  const std::string good = GhostText(MakeRun(3));
  const size_t posesAt = good.find("\"poses\": [\n") + 11;
  const std::string firstPose = good.substr(posesAt, good.find(']', posesAt) - posesAt + 1);
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const struct {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "not valid JSON"},
      {"no header", edit("\"ghost\"", "\"ghosts\""), "no \"ghost\" header"},
      {"a pose missing", edit("\"runSteps\":3", "\"runSteps\":4"), "one pose for each"},
      {"a rotation of no length", edit(firstPose, "[1,0.5,0,0,0,0,0]"), "unit rotation"},
      {"a bad input", edit("\"steer\":-0.25", "\"steer\":-7"), "\"steer\" must be"},
      {"a control byte in the header", edit("\"car\":\"hatch\"", "\"car\":\"ha\\u0007ch\""), "short printable"},
      {"a grade past three stars", edit("\"runSteps\":3", "\"runSteps\":3,\"stars\":4"), "\"stars\" must be"},
      {"another level", edit("\"level\":\"parking-2\"", "\"level\":\"stunt-2\""),
       "is a run of stunt-2, not of parking-2"},
      {"another game version", edit(std::string("\"version\":\"") + GameVersion() + "\"", "\"version\":\"0.0.1\""),
       "game version 0.0.1"},
      {"a car the game lacks", edit("\"car\":\"hatch\"", "\"car\":\"tractor\""), "\"tractor\", which this game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    std::filesystem::create_directory(data.path() / "ghosts");
    std::ofstream(GhostPath(data.path(), "parking-2")) << c.text;
    LogCapture log;
    EXPECT_FALSE(LoadGhost(data.path(), kAssets, "parking-2"));
    EXPECT_EQ(GhostLines(log), 1);
    EXPECT_TRUE(log.Contains(c.why)) << (log.lines().empty() ? "" : log.lines().back());
  }
  // A link in the ghost's place is never read through (the data folder refuses links).
  test::TempDir data;
  std::filesystem::create_directory(data.path() / "ghosts");
  std::ofstream(data.path() / "elsewhere.json") << good;
  std::filesystem::create_symlink(data.path() / "elsewhere.json", GhostPath(data.path(), "parking-2"));
  LogCapture log;
  EXPECT_FALSE(LoadGhost(data.path(), kAssets, "parking-2"));
  EXPECT_TRUE(log.Contains("is a symbolic link"));
  EXPECT_EQ(GhostLines(log), 1);
}

TEST(GhostStore, OnlyABetterRunReplacesTheKeptOne) {
  test::TempDir data;
  const std::filesystem::path file = GhostPath(data.path(), "parking-2");
  // By the grade first, then by time.
  const struct {
    int steps, stars;
    KeepResult result;
    int keptSteps;
  } tries[] = {
      {500, 1, KeepResult::Kept, 500},       // the first run is the best so far
      {600, 1, KeepResult::NotBetter, 500},  // slower
      {500, 1, KeepResult::NotBetter, 500},  // as fast
      {420, 1, KeepResult::Kept, 420},       // faster
      {700, 2, KeepResult::Kept, 700},       // slower but a star more
      {300, 1, KeepResult::NotBetter, 700},  // faster but a star less
      {300, 0, KeepResult::NotBetter, 700},  // not graded
      {650, 2, KeepResult::Kept, 650},
  };
  for (const auto& t : tries) {
    SCOPED_TRACE(std::to_string(t.steps) + " steps, " + std::to_string(t.stars) + " stars");
    const std::string before = std::filesystem::exists(file) ? Slurp(file) : "";
    GhostRun run = MakeRun(t.steps, static_cast<float>(t.steps));
    run.header.stars = t.stars;
    EXPECT_EQ(KeepIfBetter(data.path(), kAssets, run), t.result);
    std::string error;
    std::optional<GhostRun> kept = ReadGhost(file, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->header.runSteps, t.keptSteps);
    if (t.result == KeepResult::NotBetter) {
      EXPECT_EQ(Slurp(file), before);  // not even rewritten
    }
  }
  // A kept ghost that cannot be used is no best: any completed run replaces it.
  std::ofstream(file) << "{\"steps\": [";
  EXPECT_EQ(KeepIfBetter(data.path(), kAssets, MakeRun(900)), KeepResult::Kept);
  // A folder that is a link is not written through.
  test::TempDir other, elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), other.path() / "ghosts");
  LogCapture log;
  EXPECT_EQ(KeepIfBetter(other.path(), kAssets, MakeRun(10)), KeepResult::Failed);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_EQ(GhostLines(log), 1);
}

// A game killed while it writes the ghost leaves the old run or the new one, never a part.
TEST(GhostFile, AKillDuringTheWriteLeavesTheOldRunOrTheNew) {
  test::TempDir data;
  const std::filesystem::path file = data.path() / "g.json";
  // Big enough that a write takes a while, so the kill lands inside one.
  const GhostRun oldRun = MakeRun(20000, 1), newRun = MakeRun(20000, 2);
  std::string error;
  ASSERT_TRUE(WriteGhost(oldRun, file, error)) << error;
  for (int round = 0; round < 3; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string e;
      for (;;) WriteGhost(newRun, file, e), WriteGhost(oldRun, file, e);
    }
    // Killed as soon as a write is seen under way: a temporary file beside the ghost, or the ghost
    // itself not whole.
    const auto whole = std::filesystem::file_size(file);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until && !std::filesystem::exists(file.string() + ".writing", ec) &&
           std::filesystem::file_size(file, ec) == whole)
      std::this_thread::yield();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::optional<GhostRun> read = ReadGhost(file, error);
    ASSERT_TRUE(read) << error;
    const float id = read->poses.back().position.x;
    EXPECT_TRUE(id == 1 || id == 2) << id;
  }
  // The next write clears what the killed one left.
  ASSERT_TRUE(WriteGhost(newRun, file, error)) << error;
  for (const auto& entry : std::filesystem::directory_iterator(data.path()))
    EXPECT_EQ(entry.path().filename().string().find(".writing"), std::string::npos) << entry.path();
}

// A saved run sets up its level and car for --drive; one this game must not drive is refused.
TEST(SavedRun, DriveSetsUpTheLevelAndCarItNames) {
  test::TempDir dir;
  std::string error;
  GhostRun run = MakeRun(30, 1, "stunt-4");
  run.header.car = "coupe";
  ASSERT_TRUE(WriteGhost(run, dir.path() / "mine.json", error)) << error;
  CommandLine cl;
  cl.drive = (dir.path() / "mine.json").string();
  ASSERT_TRUE(SetUpSavedRun(cl, kAssets, error)) << error;
  EXPECT_EQ(cl.scene, "FreeWorldScene");
  const std::vector<std::pair<std::string, int>> want = {{"ModeSelection", 1}, {"StuntLevels", 4}, {"SelectedCar", 1}};
  EXPECT_EQ(cl.prefs, want);

  run.header.version = "0.0.1";
  ASSERT_TRUE(WriteGhost(run, dir.path() / "old.json", error)) << error;
  CommandLine old;
  old.drive = (dir.path() / "old.json").string();
  EXPECT_FALSE(SetUpSavedRun(old, kAssets, error));
  EXPECT_NE(error.find("game version 0.0.1"), std::string::npos) << error;
  EXPECT_TRUE(old.prefs.empty());

  // A plain track is left as it was.
  std::ofstream(dir.path() / "plain.json") << R"({"steps": [{"t": 0, "throttle": 1}]})";
  CommandLine plain;
  plain.drive = (dir.path() / "plain.json").string();
  EXPECT_TRUE(SetUpSavedRun(plain, kAssets, error));
  EXPECT_EQ(plain.scene, CommandLine().scene);
  EXPECT_TRUE(plain.prefs.empty());
}

}  // namespace
}  // namespace curb
