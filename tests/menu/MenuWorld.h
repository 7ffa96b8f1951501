#pragma once
// The real menu and gameplay scenes from assets/, over a data folder of their own that survives a
// relaunch, with physics, the null audio device and the recording browser.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"
#include "support/TestWorld.h"

namespace curb::test {



struct MenuWorldOptions {
  std::filesystem::path assets = CURB_TEST_ASSETS;
  std::map<std::string, std::string, std::less<>> settings;  ///< EngineConfig::settings
  /// The ad server of each launch; default: a scripted one that fills every request.
  std::function<std::unique_ptr<ads::AdSource>()> adSource;
  /// The consent question was answered on an earlier launch ("PolicyCheck" 1), so the menu is the
  /// player's; false: a first launch, with the consent panel up over the menu until Continue.
  bool consentAnswered = true;
};

/// The options of a first launch: the consent panel is up.
inline MenuWorldOptions FirstLaunch(MenuWorldOptions options = {}) {
  options.consentAnswered = false;
  return options;
}

class MenuWorld {
 public:
  /// Starts the game on MainMenuScene (one frame run) with a fresh data folder.
  explicit MenuWorld(MenuWorldOptions options = {});
  ~MenuWorld();

  Engine& engine() { return *engine_; }
  ads::AdsSdk& adsSdk() { return *ads_; }
  /// The scripted ad server of this launch (null when the options named another kind).
  ads::ScriptedAdSource* scriptedAds() { return scripted_; }
  /// Ends the game (closing the store) and starts it again on the same data folder.
  void Relaunch(const std::string& scene = "MainMenuScene");
  void Frames(int n);
  /// Runs frames until `scene` is current; false after `limit` frames.
  bool FramesUntilScene(const std::string& scene, int limit = 600);

  /// Clicks the shown, usable button bound to `op` (with `arg` when given), as a tap would; like the
  /// player, it first waits for a full-screen ad (or its loading panel) to go.
  bool Press(const std::string& op, int arg = -1);
  /// The first button bound to `op` (and `arg`), shown or not.
  UiButton* ButtonFor(const std::string& op, int arg = -1);
  bool Shown(const std::string& path);
  std::string Text(const std::string& path);
  int Pref(std::string_view key, int fallback = 0);

  NullAudioDevice& audio() { return static_cast<NullAudioDevice&>(engine_->audio()); }
  /// Plays of a clip ("click", "music") since the last ClearSounds.
  int Plays(const std::string& clip);
  int Stops(const std::string& clip);
  void ClearSounds() { audio().ClearEvents(); }

  const std::filesystem::path& dataDir() const { return data_; }

 private:
  void Start(const std::string& scene);
  void Stop();

  MenuWorldOptions options_;
  TempDir dir_;
  bool launched_ = false;
  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<ads::AdsSdk> ads_;
  ads::ScriptedAdSource* scripted_ = nullptr;
};

}  // namespace curb::test
