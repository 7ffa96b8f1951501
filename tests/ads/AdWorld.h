#pragma once
// The engine with the runtime's ads SDK over a scripted ad server (full-screen ads close after their
// time, as in a headless run) and one AdmobManager whose unit ids name
// their slot ("I0", "B2", "R1", "RI0", ...), so a request's unit tells which slot asked.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TestWorld.h"

namespace curb::test {

struct AdWorld {
  ads::ScriptedAdSource* source = nullptr;
  TestWorld world;
  ads::AdsSdk* sdk;
  LogCapture log;
  AdmobManager* ads = nullptr;
  GameObject* panel = nullptr;  ///< the loading-advert panel the service raises

  /// Prefs are written and `configure` sees the service before its start-up runs.
  /// `server`: another ad source than the scripted one (then `source` is null).
  explicit AdWorld(const std::vector<std::pair<std::string, int>>& prefs = {},
                   const std::function<void(AdmobManager&)>& configure = {},
                   std::function<std::unique_ptr<ads::AdSource>(Engine&)> server = {});
  ~AdWorld();
  Engine& engine() { return world.engine; }
  void Frames(int n) { world.Frames(n); }
  /// Runs frames for `seconds` of real time.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  /// The requests so far as "format unit npa" ("interstitial I0 1", "rewarded_interstitial RI0 -").
  std::vector<std::string> Requests() const;
  /// Lines of the log that the ad service wrote, in order, leaving out the SDK's own.
  std::vector<std::string> ServiceLines() const;
};

}  // namespace curb::test
