#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/ComponentCatalogue.h"
#include "app/Track.h"
#include "game/LevelSummary.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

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

int RunApp(const CommandLine& cl) {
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
  std::optional<TrackRecorder> recorder;
  if (!cl.record.empty()) recorder.emplace();

  const std::filesystem::path data = DataFolder(cl);
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (!Log::OpenFile(data / "curbline.log")) Log::Warning("log: cannot write " + (data / "curbline.log").string());

  RegisterAllComponents();
  EngineConfig config;
  config.assetsDir = cl.assetsDir.empty() ? std::filesystem::path(CURB_DEFAULT_ASSETS) : std::filesystem::path(cl.assetsDir);
  config.dataDir = data;
  config.seed = cl.seed;
  config.headless = cl.headless;
  Engine engine(config);
  engine.SetPrefs(PrefsStore::Open(data));
  engine.SetAudio(OpenAudioDevice(cl.headless));
  PhysicsSystem physics(engine);
  for (const auto& [key, value] : cl.prefs) engine.prefs().SetInt(key, value);

  if (!engine.LoadSceneNow(cl.scene)) {
    Log::Error("curbline: cannot start: the scene \"" + cl.scene + "\" could not be loaded");
    return 1;
  }
  constexpr double kStep = 1.0 / 60.0;
  for (long frame = 0; !engine.quitRequested() && (!cl.frames || frame < *cl.frames); ++frame) {
    if (player) player->BeforeFrame(engine, frame);
    engine.RunFrame(kStep);
    if (recorder) recorder->AfterFrame(engine, frame);
  }
  if (recorder && !WriteTrack(recorder->track(), cl.record)) Log::Error("track: cannot write " + cl.record);
  if (cl.summary) std::printf("%s\n", LevelSummary(engine).c_str());
  Log::CloseFile();
  return 0;
}

}  // namespace curb
