#pragma once
// The options of the curbline program.

#include <cstdint>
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
  std::optional<int> quality;  ///< --quality N: graphics quality 0..5 at start
  std::optional<int> controls; ///< --controls N: control scheme 0 arrows, 1 tilt, 2 steering wheel
  std::optional<std::string> storeUrl;  ///< --store-url: the app store's web address
  std::optional<std::string> appId;     ///< --app-id: this game's application id in the store
  std::optional<std::string> adServer;      ///< --ad-server: http(s) ad server or file:/// inventory
  std::optional<std::string> analyticsUrl;  ///< --analytics-url: the analytics collector (http or https)
  std::optional<std::string> privacyUrl;    ///< --privacy-url: the privacy-policy page
  std::optional<std::string> promoFeed; ///< --promo-feed: the cross-promotion feed's address
};

/// Parses argv. On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error);
/// The --help text.
std::string UsageText();

}  // namespace curb
