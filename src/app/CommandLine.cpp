#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/AdServices.h"
#include "menu/StoreLinks.h"
#include "promo/IAS_Manager.h"
#include "platform/browser/Url.h"

namespace curb {
namespace {

bool ParseInteger(const std::string& text, long long min, long long max, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: curbline [options]\n"
         "  --headless          run without a window, sound card or GPU\n"
         "  --scene NAME        start in this scene (default MainMenuScene)\n"
         "  --frames N          stop after N frames\n"
         "  --data-dir DIR      the player's data folder (default $XDG_DATA_HOME/curbline)\n"
         "  --assets DIR        the game's assets folder (default: the one next to the build)\n"
         "  --seed N            seed of the random generator, for repeatable runs\n"
         "  --pref KEY=VALUE    write a saved integer before the start scene (repeatable)\n"
         "  --drive FILE        replay a recorded drive (inputs and button presses)\n"
         "  --record FILE       record the drive into FILE\n"
         "  --summary           print the level state as one line of JSON on exit\n"
         "  --telemetry FILE    write one line of JSON per frame into FILE (position, speed, hearts, ...)\n"
         "  --screenshot FILE   save the window as PNG after the last frame (needs --frames)\n"
         "  --quality N         graphics quality 0 (fastest) to 5 (finest) at start\n"
         "  --controls N        on-screen controls: 0 arrows, 1 tilt, 2 steering wheel\n"
         "  --store-url URL     the app store's web address (env CURBLINE_STORE_URL, default " +
         std::string(store::kDefaultAddress) + ")\n"
         "  --app-id ID         this game's id in the store (env CURBLINE_APP_ID, default " +
         std::string(store::kDefaultAppId) + ")\n"
         "  --ad-server URL     the ad server, http(s) or a file:/// inventory (env CURBLINE_AD_SERVER,\n"
         "                      default the house ads in the assets folder)\n"
         "  --analytics-url URL the analytics collector (env CURBLINE_ANALYTICS_URL; default none: nothing is sent)\n"
         "  --privacy-url URL   the privacy-policy page (env CURBLINE_PRIVACY_URL)\n"
         "  --promo-feed URL    the cross-promotion feed, http(s):// or file:/// (env CURBLINE_PROMO_FEED,\n"
         "                      default the sample feed assets/promo/ad/1.json)\n"
         "  --help              this text\n";
}

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  CommandLine cl;
  auto value = [&](int& i, const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--scene") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (v->empty() || v->find_first_of("/\\") != std::string::npos || v->find("..") != std::string::npos) {
        error = "--scene takes a scene name, not a path: " + *v;
        return std::nullopt;
      }
      cl.scene = *v;
    } else if (a == "--frames") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, 0, LONG_MAX, n)) {
        error = "--frames takes a whole number of frames, 0 or more: " + *v;
        return std::nullopt;
      }
      cl.frames = static_cast<long>(n);
    } else if (a == "--data-dir") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // An empty value (a script's unset variable) would fall back to the player's own saves.
      if (v->empty()) {
        error = "--data-dir needs a folder name; an empty one would play on the player's own saves";
        return std::nullopt;
      }
      cl.dataDir = *v;
    } else if (a == "--assets") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      cl.assetsDir = *v;
    } else if (a == "--seed") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, 0, LLONG_MAX, n)) {
        error = "--seed takes a whole number, 0 or more: " + *v;
        return std::nullopt;
      }
      cl.seed = static_cast<uint64_t>(n);
    } else if (a == "--drive" || a == "--record" || a == "--telemetry") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      (a == "--drive" ? cl.drive : a == "--record" ? cl.record : cl.telemetry) = *v;
    } else if (a == "--screenshot") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      cl.screenshot = *v;
    } else if (a == "--quality") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, 0, 5, n)) {
        error = "--quality takes a level from 0 to 5: " + *v;
        return std::nullopt;
      }
      cl.quality = static_cast<int>(n);
    } else if (a == "--controls") {
      auto v = value(i, a);
      long long n;
      if (!v) return std::nullopt;
      if (!ParseInteger(*v, 0, 2, n)) {
        error = "--controls takes 0 (arrows), 1 (tilt) or 2 (steering wheel): " + *v;
        return std::nullopt;
      }
      cl.controls = static_cast<int>(n);
    } else if (a == "--store-url" || a == "--app-id") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (a == "--store-url" && !IsHttpBaseAddress(*v)) {
        error = "--store-url takes an http or https address without a query: " + *v;
        return std::nullopt;
      }
      if (a == "--app-id" && v->empty()) {
        error = "--app-id takes a non-empty id";
        return std::nullopt;
      }
      (a == "--store-url" ? cl.storeUrl : cl.appId) = *v;
    } else if (a == "--ad-server" || a == "--analytics-url" || a == "--privacy-url") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      std::string why;
      if (!IsUsableServiceAddress(a.substr(2), *v, why)) {
        error = a + " " + why + ": " + *v;
        return std::nullopt;
      }
      (a == "--ad-server" ? cl.adServer : a == "--analytics-url" ? cl.analyticsUrl : cl.privacyUrl) = *v;
    } else if (a == "--promo-feed") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (!IAS_Manager::IsFeedAddress(*v)) {
        error = "--promo-feed takes an http://, https:// or file:/// address: " + *v;
        return std::nullopt;
      }
      cl.promoFeed = *v;
    } else if (a == "--summary") {
      cl.summary = true;
    } else if (a == "--pref") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      size_t eq = v->find('=');
      long long n;
      if (eq == std::string::npos || eq == 0) {
        error = "--pref takes KEY=VALUE: " + *v;
        return std::nullopt;
      }
      if (!ParseInteger(v->substr(eq + 1), INT_MIN, INT_MAX, n)) {
        error = "--pref " + v->substr(0, eq) + ": the value must be a 32-bit whole number: " + v->substr(eq + 1);
        return std::nullopt;
      }
      cl.prefs.emplace_back(v->substr(0, eq), static_cast<int>(n));
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  if (!cl.screenshot.empty() && cl.headless) {
    error = "--screenshot needs the window; leave out --headless";
    return std::nullopt;
  }
  if (!cl.screenshot.empty() && !cl.frames) {
    error = "--screenshot needs --frames N (the frame to save)";
    return std::nullopt;
  }
  return cl;
}

}  // namespace curb
