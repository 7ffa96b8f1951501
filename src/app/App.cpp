#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/AdServices.h"
#include "app/GameWindow.h"
#include "app/Runtime.h"
#include "app/StepLoop.h"
#include "app/Track.h"
#include "game/LevelSummary.h"
#include "replay/SavedRunSetup.h"
#include "menu/StoreLinks.h"
#include "promo/IAS_Manager.h"
#include "platform/scene/Engine.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolderLock.h"
#include "state/SettingsTable.h"

#ifndef CURB_DEFAULT_ASSETS
#define CURB_DEFAULT_ASSETS "assets"
#endif

namespace curb {

std::filesystem::path DataFolder(const CommandLine& cl) {
  if (!cl.dataDir.empty()) return cl.dataDir;
  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "curbline";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "curbline";
  return std::filesystem::current_path() / "curbline-data";
}

std::filesystem::path DefaultAssets() {
  // Installed: the program in <prefix>/bin, its assets in <prefix>/share/curbline. Otherwise the
  // source tree the build came from.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "curbline";
    if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
  }
  return CURB_DEFAULT_ASSETS;
}

std::map<std::string, std::string, std::less<>> Settings(const CommandLine& cl) {
  std::map<std::string, std::string, std::less<>> settings;
  // The command line wins over the environment; without either the reader's default applies.
  for (const setting::Row& row : setting::kRows) {
    if (row.saved()) continue;
    if (auto option = cl.texts.find(row.key); option != cl.texts.end()) {
      settings.emplace(row.key, option->second);
    } else if (const char* env = row.env.empty() ? nullptr : std::getenv(std::string(row.env).c_str()); env && *env) {
      settings.emplace(row.key, env);
    }
  }
  return settings;
}

int RunApp(const CommandLine& given) {
  const auto started = std::chrono::steady_clock::now();
  // A saved run names its level and car; the game sets them up before it drives it.
  CommandLine cl = given;
  if (std::string error; !SetUpSavedRun(cl, cl.assetsDir.empty() ? DefaultAssets() : std::filesystem::path(cl.assetsDir), error)) {
    std::fprintf(stderr, "curbline: --drive %s\n", error.c_str());
    return 2;
  }
  std::optional<TrackPlayer> player;
  if (!cl.drive.empty()) {
    std::string error;
    auto track = ReadTrack(cl.drive, error);
    if (!track) {
      std::fprintf(stderr, "curbline: --drive %s\n", error.c_str());
      return 2;
    }
    player.emplace(std::move(*track));
  }
  std::optional<OutputFile> telemetry;
  if (!cl.telemetry.empty()) {
    telemetry.emplace();
    if (!telemetry->Open(cl.telemetry)) {
      std::fprintf(stderr, "curbline: --telemetry %s: cannot be written (%s)\n", cl.telemetry.c_str(),
                   telemetry->error().c_str());
      return 2;
    }
  }
  std::optional<TrackRecorder> recorder;
  if (!cl.record.empty()) recorder.emplace(player.has_value());

  const std::filesystem::path data = DataFolder(cl);
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  // Held until the store is closed: a second game on this folder would overwrite this one's progress.
  std::unique_ptr<DataFolderLock> folderLock;
  std::string lockProblem;
  if (DataFolderLock::Acquire(data, folderLock, lockProblem) == DataFolderLock::Result::TakenByAnother) {
    std::fprintf(stderr, "curbline: %s; close it first or choose another --data-dir\n", lockProblem.c_str());
    return 1;
  }
  if (std::string why; !Log::OpenFile(data / "curbline.log", &why))
    Log::Warning("log: cannot write " + (data / "curbline.log").string() + ": " + why + "; logging to stderr only");
  if (!folderLock) Log::Warning("data folder: " + lockProblem + "; a second instance would not be stopped");

  RuntimeConfig config;
  config.assetsDir = cl.assetsDir.empty() ? DefaultAssets() : std::filesystem::path(cl.assetsDir);
  config.dataDir = data;
  config.window = !cl.headless;
  config.store = RuntimeConfig::Store::Disk;
  config.settings = Settings(cl);
  config.seed = cl.seed;
  // Free play in a window keeps drawing the menu while a level's file is parsed; counted, scripted
  // runs wait for the parse so they take the same frames every time. A recording is scripted too:
  // its replay, headless, must meet the same loads and ads.
  const bool scripted = cl.headless || cl.frames.has_value() || !cl.drive.empty() || !cl.record.empty();
  config.repeatableLoads = scripted;
  // Timed runs (tests, screenshots) go as fast as they can; play waits for the display when the
  // player wants it.
  config.timedRun = cl.frames.has_value();
  config.keepFrames = !cl.screenshot.empty();
  config.quality = cl.quality;
  config.controls = cl.controls;
  config.prefs = cl.prefs;
  config.keyboardDrives = !player;  // a recorded drive steers instead
  config.soundCard = !cl.headless;
  config.desktopBrowser = !cl.headless;
  // Timed and scripted runs close full-screen ads after their time, so they play through them.
  config.autoCloseAds = scripted;
  std::string why;
  std::unique_ptr<Runtime> runtime = Runtime::Create(config, &why);
  if (!runtime) {
    std::fprintf(stderr, "curbline: cannot open the game window: %s\n", why.c_str());
    Log::CloseFile();
    return 1;
  }
  Engine& engine = runtime->engine();
  GameWindow* window = runtime->window();

  Log::Info("assets: " + config.assetsDir.string());
  if (!engine.LoadSceneNow(cl.scene)) {
    Log::Error("curbline: cannot start: the scene \"" + cl.scene + "\" could not be loaded");
    return 1;
  }
  StepLoop loop;
  // A frame count is counted in steps, one a frame, windowed or not, as fast as the machine goes
  // (tests, screenshots); otherwise a window steps by the wall clock.
  loop.steps = cl.frames;
  loop.byClock = !cl.frames;
  // A replay without a frame count ends a second after the track's last step, headless or windowed.
  if (!loop.steps && player) loop.steps = player->lastStep() + 60;
  loop.player = player ? &*player : nullptr;
  loop.recorder = recorder ? &*recorder : nullptr;
  loop.afterStep = [&](long step) {
    if (window && step == 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      Log::Info("window: first frame on screen " + std::to_string(ms.count()) + " ms after the start");
    }
    // One write a line, so a watcher reads it live; after a failed write nothing more is tried.
    if (telemetry && telemetry->error().empty()) telemetry->Write(TelemetryLine(engine, step) + "\n");
  };
  const StepLoopRun ran = RunStepLoop(engine, window, loop);
  if (recorder) recorder->Finish(ran.steps);
  if (window && loop.byClock)
    Log::Info("window: " + std::to_string(ran.steps) + " steps in " + std::to_string(ran.frames) + " drawn frames");
  int code = 0;
  if (telemetry && !telemetry->Close()) {
    Log::Error("telemetry: cannot write " + cl.telemetry + " (" + telemetry->error() + ")");
    code = 1;
  }
  if (window && !cl.screenshot.empty() && !window->SaveScreenshot(cl.screenshot)) code = 1;
  if (std::string why; recorder && !WriteTrack(recorder->track(), cl.record, why)) {
    Log::Error("track: cannot write " + cl.record + ": " + why);
    code = 1;
  }
  if (cl.summary) std::printf("%s\n", LevelSummary(engine).c_str());
  Log::CloseFile();
  return code;
}

}  // namespace curb
