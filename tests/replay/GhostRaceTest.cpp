#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/LevelGrader.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/GhostCar.h"
#include "replay/GhostRecorder.h"
#include "replay/GhostStore.h"
#include "replay/ReplayViewer.h"
#include "replay/RunName.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

// Parking level 1 driven by its recorded track, as a player would: one run shared by the cases.
struct DrivenLevel {
  std::filesystem::path ghostFile;
  glm::vec3 end{0.0f};
  int stars = -1;  ///< the complete panel's grade
};

const DrivenLevel& FirstDrive() {
  static DrivenLevel* once = [] {
    auto* d = new DrivenLevel;
    static test::TempDir keep;
    test::GameWorld w;
    EXPECT_TRUE(w.LoadParkingLevel(0));
    w.Drive("parking-0");
    DrivingInput::suppressed = false;
    EXPECT_EQ(w.gm().levelEnd(), GameManager::LevelEnd::Completed);
    d->end = w.vehicle().gameObject().position();
    if (LevelGrader::live && LevelGrader::live->grade().graded) d->stars = LevelGrader::live->grade().result.stars;
    d->ghostFile = keep.path() / "parking-0.json";
    std::filesystem::copy_file(GhostPath(w.data.path(), "parking-0"), d->ghostFile);
    return d;
  }();
  return *once;
}

// The first drive is made before the world that takes its ghost: one game world at a time holds the log.
void PutGhost(test::GameWorld& w, const DrivenLevel& first) {
  std::filesystem::create_directories(w.data.path() / "ghosts");
  std::filesystem::copy_file(first.ghostFile, GhostPath(w.data.path(), "parking-0"));
}

TEST(GhostRace, ACompletedLevelKeepsItsRunAsTheLevelsGhost) {
  std::string error;
  std::optional<GhostRun> ghost = ReadGhost(FirstDrive().ghostFile, error);
  ASSERT_TRUE(ghost) << error;
  EXPECT_EQ(ghost->header.level, "parking-0");
  EXPECT_EQ(ghost->header.car, "hatch");  // garage entry 0
  EXPECT_EQ(ghost->header.version, GameVersion());
  EXPECT_GE(ghost->header.stars, 1);
  EXPECT_EQ(ghost->header.stars, FirstDrive().stars);  // the grade of the complete panel
  ASSERT_GT(ghost->header.runSteps, 100);
  // The run ends where the car parked.
  EXPECT_LT(glm::distance(ghost->poses.back().position, FirstDrive().end), 0.05f);
}

// The next try races the ghost: it moves with the physics steps, in its own car's model and see-through,
// and the player's car ends exactly where it ended alone.
TEST(GhostRace, TheNextTryRacesTheGhostAndDrivesExactlyAsAlone) {
  const DrivenLevel& first = FirstDrive();
  test::GameWorld w;
  PutGhost(w, first);
  ASSERT_TRUE(w.LoadParkingLevel(0));
  GhostCar* ghost = GhostCar::live;
  ASSERT_TRUE(ghost && ghost->run());
  auto* body = ghost->gameObject().GetComponent<MeshRenderer>();
  EXPECT_TRUE(body->enabled());
  EXPECT_EQ(body->model, "car_hatch.glb");
  EXPECT_LT(body->color.a, 1.0f);
  EXPECT_FALSE(ghost->gameObject().GetComponent<RigidBody>());
  const long before = ghost->step();
  int frames = 0;
  w.Drive("parking-0", [&] {
    if (++frames != 30) return;
    EXPECT_EQ(ghost->step(), before + 30);
    EXPECT_EQ(ghost->gameObject().position(), ghost->run()->poses[size_t(ghost->step())].position);
  });
  DrivingInput::suppressed = false;
  EXPECT_EQ(w.vehicle().gameObject().position(), first.end);  // to the bit
}

TEST(GhostRace, TheSettingTurnsTheGhostOff) {
  const DrivenLevel& first = FirstDrive();
  test::GameWorld w;
  PutGhost(w, first);
  ASSERT_TRUE(w.LoadParkingLevel(0, {{"Ghosts", 0}}));
  ASSERT_TRUE(GhostCar::live);
  EXPECT_FALSE(GhostCar::live->run());
  EXPECT_FALSE(GhostCar::live->gameObject().GetComponent<MeshRenderer>()->enabled());
}

// From the complete panel the run just driven plays in the viewer; its buttons move it by the steps
// they say, and Back returns to the panel.
TEST(ReplayViewer, StepAndSpeedControlsMoveTheReplayByTheExpectedSteps) {
  test::GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0));
  w.Drive("parking-0");
  DrivingInput::suppressed = false;
  ASSERT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  ASSERT_TRUE(w.Press("WatchReplay"));
  ReplayViewer* viewer = ReplayViewer::live;
  ASSERT_TRUE(viewer && viewer->watching());
  EXPECT_FALSE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_FALSE(w.vehicle().gameObject().shown());
  w.Frames(1);
  EXPECT_EQ(w.render->screenCamera(), w.Find("/Replay/ReplayCamera")->GetComponent<Camera>());
  ASSERT_TRUE(w.Press("ReplayPause"));
  const struct {
    const char* press;
    int arg;  // -1: none
    int frames;
    double moves;  // steps
  } controls[] = {
      {"ReplayPause", -1, 10, 10},                            // play at 1x: a step a frame
      {"ReplaySpeed", 2, 10, 40},                             // 4x
      {"ReplaySpeed", 0, 8, 2},                               // 0.25x
      {"ReplayPause", -1, 10, 0},                             // paused
      {"ReplayStep", -1, 5, 1},                               // one step, and it stays paused
      {"ReplayStep", -1, 0, 1},    {"ReplaySpeed", 1, 5, 0},  // a speed alone does not play
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(std::string(c.press) + " " + std::to_string(c.arg));
    const double at = viewer->playback().cursor();
    ASSERT_TRUE(c.arg < 0 ? w.Press(c.press) : PressButton(w.engine, c.press, c.arg));
    w.Frames(c.frames);
    EXPECT_DOUBLE_EQ(viewer->playback().cursor() - at, c.moves);
    EXPECT_EQ(GhostCar::live->step(), static_cast<long>(viewer->playback().cursor()));
  }
  // The cameras go round: chase, orbit, trackside.
  for (auto mode : {ReplayCameras::kOrbit, ReplayCameras::kTrackside, ReplayCameras::kChase}) {
    ASSERT_TRUE(w.Press("ReplayCamera"));
    EXPECT_EQ(viewer->cameras().mode(), mode);
  }
  // A name from the player stays a file of the data folder.
  EXPECT_TRUE(viewer->SaveAs("../../etc/my run.json"));
  std::string error;
  EXPECT_TRUE(ReadGhost(w.data.path() / "replays" / "etcmyrunjson.json", error)) << error;
  ASSERT_TRUE(w.Press("CloseReplay"));
  EXPECT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_TRUE(w.vehicle().gameObject().shown());
  EXPECT_FALSE(viewer->watching());
}

// Anyone can play a saved run: the program sets up its level and car and ends where it was driven,
// on the complete panel.
TEST(SavedRun, TheProgramDrivesASavedRunToWhereItEnded) {
  test::TempDir dir;
  const std::string out = (dir.path() / "summary.json").string();
  const std::string cmd = std::string(CURB_BINARY) + " --headless --data-dir " + (dir.path() / "data").string() +
                          " --drive " + FirstDrive().ghostFile.string() + " --summary </dev/null >" + out +
                          " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  const nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(summary.is_object());
  EXPECT_EQ(summary["mode"], 0);
  EXPECT_EQ(summary["level"], 0);
  const glm::vec3 at(summary["carPosition"][0].get<float>(), summary["carPosition"][1].get<float>(),
                     summary["carPosition"][2].get<float>());
  // Parked where the drive parked (the test world's drive stops at its last input; the program's goes
  // on to the panel, as the car settles).
  EXPECT_LT(glm::distance(at, FirstDrive().end), 0.01f);
  EXPECT_EQ(summary["panels"], nlohmann::json::array({"LevelCompletePanel"}));
}

// The level select's "Watch best" opens the next level in the viewer with its best run, solid and
// standing still until played; free drive, which keeps no run, plays as always.
TEST(ReplayViewer, WatchBestOpensTheLevelsBestRun) {
  const DrivenLevel& first = FirstDrive();
  {
    test::GameWorld w;
    PutGhost(w, first);
    ReplayViewer::watchBestOnLoad = true;
    ASSERT_TRUE(w.LoadParkingLevel(0));
    ASSERT_TRUE(ReplayViewer::live && ReplayViewer::live->watching());
    EXPECT_FALSE(ReplayViewer::watchBestOnLoad);  // taken once
    ASSERT_TRUE(GhostCar::live->run());
    EXPECT_EQ(GhostCar::live->run()->header.runSteps, ReplayViewer::live->playback().lastStep() + 1);
    EXPECT_EQ(GhostCar::live->gameObject().GetComponent<MeshRenderer>()->color.a, 1.0f);
    EXPECT_EQ(w.engine.timeScale(), 0.0f);
    ASSERT_TRUE(w.Press("CloseReplay"));
    w.Frames(2);
    EXPECT_EQ(w.engine.sceneName(), "MainMenuScene");
  }
  test::GameWorld w;
  ReplayViewer::watchBestOnLoad = true;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  EXPECT_FALSE(ReplayViewer::live->watching());
  EXPECT_FALSE(w.Shown("/Canvas/ReplayPanel"));
}

TEST(RunName, ANameStaysAFileNameInsideTheReplaysFolder) {
  const struct {
    const char* typed;
    const char* kept;
  } names[] = {{"best-lap_2", "best-lap_2"},
               {"../up", "up"},
               {"a/b\\c", "abc"},
               {".hidden", "hidden"},
               {"...", ""},
               {"\xc3\xa9t\xc3\xa9", "t"},
               {"x\ny", "xy"},
               {"0123456789012345678901234567890123456789more", "0123456789012345678901234567890123456789"}};
  for (const auto& n : names) EXPECT_EQ(SanitizeRunName(n.typed), n.kept) << n.typed;
}

}  // namespace
}  // namespace curb
