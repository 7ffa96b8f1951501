#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>

#include "app/AdServices.h"
#include "app/ComponentCatalogue.h"
#include "app/GameWindow.h"
#include "app/Track.h"
#include "game/LevelSummary.h"
#include "menu/StoreLinks.h"
#include "promo/IAS_Manager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ads/AdsSdk.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PrefsStore.h"
#include "state/PlayerSettings.h"
#include "state/SettingsTable.h"

#ifndef CURB_DEFAULT_ASSETS
#define CURB_DEFAULT_ASSETS "assets"
#endif

namespace curb {

std::filesystem::path DataFolder(const CommandLine& cl) {
  if (!cl.dataDir.empty()) return cl.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "curbline";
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

int RunApp(const CommandLine& cl) {
  const auto started = std::chrono::steady_clock::now();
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
  std::optional<std::ofstream> telemetry;
  if (!cl.telemetry.empty()) {
    telemetry.emplace(cl.telemetry);
    if (!*telemetry) {
      std::fprintf(stderr, "curbline: --telemetry %s: cannot be written\n", cl.telemetry.c_str());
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

  RegisterAllComponents();
  EngineConfig config;
  config.assetsDir = cl.assetsDir.empty() ? DefaultAssets() : std::filesystem::path(cl.assetsDir);
  config.dataDir = data;
  config.seed = cl.seed;
  config.headless = cl.headless;
  // Free play in a window keeps drawing the menu while a level's file is parsed; counted, scripted
  // runs wait for the parse so they take the same frames every time.
  config.repeatableLoads = cl.headless || cl.frames.has_value() || !cl.drive.empty();
  config.settings = Settings(cl);
  // Given on the command line, these hold for the run over the player's saved choice.
  if (cl.quality) config.settings.emplace(kQualityForTheRun, std::to_string(*cl.quality));
  if (cl.controls) config.settings.emplace(kControlsForTheRun, std::to_string(*cl.controls));
  Engine engine(config);
  if (cl.quality) engine.SetQualityLevel(*cl.quality);
  if (cl.controls) VehicleController::controlScheme = *cl.controls;
  // The store opens on a worker while the window and the GL driver start (a first launch creates
  // it: tens of milliseconds on a slow disk); the engine gets it below.
  auto prefs = std::async(std::launch::async, [&data] { return PrefsStore::Open(data); });
  // Headless runs see the world through the null renderer, which works out visibility as the
  // window would; windowed runs draw it.
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<NullRenderer> nullRenderer;
  std::unique_ptr<RenderSystem> headlessRender;
  if (cl.headless) {
    nullRenderer = std::make_unique<NullRenderer>();
    headlessRender = std::make_unique<RenderSystem>(engine, *nullRenderer);
  } else {
    std::string why;
    window = GameWindow::Open(engine, &why);
    if (!window) {
      std::fprintf(stderr, "curbline: cannot open the game window: %s\n", why.c_str());
      Log::CloseFile();
      return 1;
    }
    // Timed runs (tests, screenshots) go as fast as they can; play waits for the display when the
    // player wants it.
    window->SetTimedRun(cl.frames.has_value());
    window->KeepFrames(!cl.screenshot.empty());
  }
  if (!cl.headless) engine.SetBrowser(std::make_unique<SystemBrowser>());
  engine.SetPrefs(prefs.get());
  engine.SetAudio(OpenAudioDevice(cl.headless));
  PhysicsSystem physics(engine);
  AnimationSystem animation(engine);
  EngineSound engineSound(engine);
  // Timed and scripted runs close full-screen ads after their time, so they play through them.
  std::unique_ptr<ads::AdsSdk> ads = OpenAdsSdk(engine, cl.headless || cl.frames.has_value() || !cl.drive.empty());
  std::unique_ptr<analytics::AnalyticsSdk> analytics = OpenAnalytics(engine);
  for (const auto& [key, value] : cl.prefs) engine.prefs().SetInt(key, value);
  ApplyPlayerSettings(engine, PlayerSettings::Load(engine.prefs()));

  Log::Info("assets: " + config.assetsDir.string());
  if (!engine.LoadSceneNow(cl.scene)) {
    Log::Error("curbline: cannot start: the scene \"" + cl.scene + "\" could not be loaded");
    return 1;
  }
  // A run with a frame count steps a fixed 1/60 s, windowed or not, so it repeats exactly.
  constexpr double kStep = 1.0 / 60.0;
  std::optional<long> frames = cl.frames;
  // A headless replay without a frame count ends a second after the track's last step.
  if (!frames && player && cl.headless) frames = player->lastFrame() + 60;
  const bool fixedStep = cl.headless || frames.has_value();
  auto last = std::chrono::steady_clock::now();
  for (long frame = 0; !engine.quitRequested() && (!frames || frame < *frames); ++frame) {
    double dt = kStep;
    if (!fixedStep) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    if (window) {
      window->BeforeFrame(dt);
      if (window->quitRequested()) break;
    }
    if (player) player->BeforeFrame(engine, frame);
    engine.RunFrame(dt);
    if (window && frame == 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      Log::Info("window: first frame on screen " + std::to_string(ms.count()) + " ms after the start");
    }
    if (recorder) recorder->AfterFrame(engine, frame);
    if (telemetry) *telemetry << TelemetryLine(engine, frame) << std::endl;  // flushed: a watcher reads it live
  }
  int code = 0;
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
