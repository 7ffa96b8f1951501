#pragma once
// The player's settings as saved: sound, window, picture and controls. Loaded at launch and applied
// before the first frame; the settings screen changes, saves and applies them one at a time. A saved
// value out of its range reads as the nearest allowed one. A graphics quality or control scheme given
// on the command line holds for the run, over the saved one.

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

namespace curb {

class Engine;
class PrefsStore;

/// Window sizes the settings offer, in window units.
inline constexpr std::array<glm::ivec2, 4> kWindowSizes{{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 576}}};

/// Run settings that the command line fixes (EngineConfig::settings names).
inline constexpr std::string_view kQualityForTheRun = "quality";
inline constexpr std::string_view kControlsForTheRun = "controls";

struct PlayerSettings {
  int masterVolume = 100;   ///< per cent
  int musicVolume = 100;
  int effectsVolume = 100;  ///< effects and the interface's clicks
  bool fullscreen = false;
  int windowSize = 0;       ///< index into kWindowSizes
  int renderScale = 100;    ///< per cent, 50..100
  bool vsync = true;
  int quality = -1;         ///< graphics quality level; −1 never chosen (the menu's Medium)
  int controlScheme = -1;   ///< 0 arrows, 1 tilt, 2 wheel; −1 never chosen
  int textScale = 100;      ///< per cent, 100..150
  bool highContrast = false;
  bool reducedMotion = false;
  int steerSensitivity = 100;  ///< per cent, 50..150

  static PlayerSettings Load(const PrefsStore& prefs);
  void Save(PrefsStore& prefs) const;
};

/// The saved key and gamepad bindings into `bindings` (defaults where none or out of range is saved).
void LoadBindings(const PrefsStore& prefs, class KeyBindings& bindings);

/// Sets the key bindings, the mixer groups, the display settings, the quality and the control scheme from `settings`
/// (the last two unless the run fixes them).
void ApplyPlayerSettings(Engine& engine, const PlayerSettings& settings);

}  // namespace curb
