#include "app/App.h"

#include <cstdlib>

#include "app/ComponentCatalogue.h"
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
  for (const auto& [key, value] : cl.prefs) engine.prefs().SetInt(key, value);

  if (!engine.LoadSceneNow(cl.scene)) {
    Log::Error("curbline: cannot start: the scene \"" + cl.scene + "\" could not be loaded");
    return 1;
  }
  constexpr double kStep = 1.0 / 60.0;
  for (long frame = 0; !engine.quitRequested() && (!cl.frames || frame < *cl.frames); ++frame) {
    engine.RunFrame(kStep);
  }
  Log::CloseFile();
  return 0;
}

}  // namespace curb
