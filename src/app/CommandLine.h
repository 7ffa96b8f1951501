#pragma once
// The options of the curbline program. The settings' options (--quality, --store-url, ...) and
// their --help lines come from the settings table (src/state/settings.json).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace curb {

struct CommandLine {
  bool headless = false;
  bool help = false;
  std::string scene = "MainMenuScene";  ///< the scene the build opens with
  std::optional<long> frames;           ///< stop after this many frames
  std::string dataDir;                  ///< empty: $XDG_DATA_HOME/curbline
  std::string assetsDir;                ///< empty: the build's assets folder
  uint64_t seed = 5489u;
  std::vector<std::pair<std::string, int>> prefs;  ///< --pref KEY=VALUE, written before the start scene
  std::string drive;    ///< --drive FILE: replay a recorded track
  std::string record;   ///< --record FILE: write one while playing
  bool summary = false; ///< --summary: print the level state as one JSON line on exit
  std::string telemetry;  ///< --telemetry FILE: one JSON line per frame
  std::string screenshot;      ///< --screenshot FILE: save the window as PNG after the last frame
  std::optional<int> quality;  ///< --quality N: graphics quality at start (GraphicsQuality row's range)
  std::optional<int> controls; ///< --controls N: control scheme (ControlScheme row's range)
  /// Text and address settings given as options (--store-url, --ad-server, ...), by the row's key
  /// ("store-url"), as written; their readers check them.
  std::map<std::string, std::string, std::less<>> texts;
};

/// Parses argv. On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error);
/// The --help text.
std::string UsageText();

}  // namespace curb
