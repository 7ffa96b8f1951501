#pragma once
// The game's one sound registry. The designer lists each sound once under a name; every record gets a
// channel of its own, and any part of the game plays or stops a sound by that name. The first
// registry created wins and lives for the whole run; a later one (the menu scene loaded again) removes
// itself, so sounds are never doubled and keep playing across scene loads.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

class ComponentRegistry;

/// One registered sound.
struct Sound {
  std::string name;         ///< what callers ask for, exact text
  std::string clip;         ///< a built-in clip ("click", "coin", "win", "fail", "music", "engine")
  std::string mixer = "Master";  ///< mixer group (a shared gain)
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  ChannelId source = kNoChannel;  ///< made at start-up, not set in the scene

  static void Describe(RecordFields<Sound>& f);
};

class AudioManager : public Component {
 public:
  static AudioManager* instance;  ///< the registry in use; the first one created

  std::vector<Sound> sounds;

  ~AudioManager() override;
  void OnCreate() override;
  void OnDestroy() override;

  /// Starts the first sound of that name from the beginning (restarting it if it plays).
  void Play(std::string_view sound);
  /// Stops the first sound of that name.
  void Stop(std::string_view sound);

  /// Play / Stop on the registry in use; nothing (and one log line) when no registry exists.
  static void PlaySound(std::string_view sound);
  static void StopSound(std::string_view sound);
  /// The share of full loudness the player's volume settings leave the named sound (its mixer
  /// group's gain, 0..1); 0 without a registry or a sound of that name.
  static float HeardLevel(std::string_view sound);

  static void Register(ComponentRegistry& registry);

 private:
  Sound* Lookup(std::string_view name, const char* action);
  bool duplicate_ = false;
};

}  // namespace curb
