#pragma once
// The player's settings as saved: sound, window, picture and controls. Loaded at launch and applied
// before the first frame; the settings screen changes, saves and applies them one at a time. A saved
// value out of its range reads as the nearest allowed one. A graphics quality or control scheme given
// on the command line holds for the run, over the saved one.

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

#include "state/SettingsTable.h"

namespace curb {

class Engine;
class PrefsStore;

/// Window sizes the settings offer, in window units (the WindowSize row counts them).
inline constexpr std::array<glm::ivec2, 4> kWindowSizes{{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 576}}};
static_assert(kWindowSizes.size() == size_t(setting::kWindowSize.max + 1), "settings.json's WindowSize range");

/// Run settings that the command line fixes (EngineConfig::settings names).
inline constexpr std::string_view kQualityForTheRun = "quality";
inline constexpr std::string_view kControlsForTheRun = "controls";

/// The quality level the menu puts in force while the player has chosen none (Medium).
inline constexpr int kMenuQuality = 2;
/// The level the menu puts in force as it opens: the run's (`forTheRun`, empty when the command
/// line gives none), else the `saved` one (negative: none), else kMenuQuality; held to the levels.
int MenuQuality(std::string_view forTheRun, int saved);

/// One field per saved row of the settings table (defaults and ranges are the rows').
struct PlayerSettings {
  int masterVolume = setting::kMasterVolume.defaultValue;    ///< per cent
  int musicVolume = setting::kMusicVolume.defaultValue;
  int effectsVolume = setting::kEffectsVolume.defaultValue;  ///< effects and the interface's clicks
  bool fullscreen = setting::kFullscreen.defaultValue != 0;
  int windowSize = setting::kWindowSize.defaultValue;        ///< index into kWindowSizes
  int renderScale = setting::kRenderScale.defaultValue;      ///< per cent
  bool vsync = setting::kVsync.defaultValue != 0;
  int quality = setting::kGraphicsQuality.defaultValue;      ///< graphics quality level; unset: the menu's Medium
  int controlScheme = setting::kControlScheme.defaultValue;  ///< 0 arrows, 1 tilt, 2 wheel; unset: never chosen
  int textScale = setting::kTextScale.defaultValue;          ///< per cent
  bool highContrast = setting::kHighContrast.defaultValue != 0;
  bool reducedMotion = setting::kReducedMotion.defaultValue != 0;
  int steerSensitivity = setting::kSteerSensitivity.defaultValue;  ///< per cent
  bool ghosts = setting::kGhosts.defaultValue != 0;  ///< the best run drives beside the player

  static PlayerSettings Load(const PrefsStore& prefs);
  void Save(PrefsStore& prefs) const;

  /// The field of saved row `id` as a number (a switch is 0 or 1).
  int Get(setting::Id id) const;
  /// Sets the field of saved row `id`, held to the row's range.
  void Set(setting::Id id, int value);
};

/// The saved key and gamepad bindings into `bindings` (defaults where none or out of range is saved).
void LoadBindings(const PrefsStore& prefs, class KeyBindings& bindings);

/// Sets the key bindings, the mixer groups, the display settings, the quality and the control scheme from `settings`
/// (the last two unless the run fixes them).
void ApplyPlayerSettings(Engine& engine, const PlayerSettings& settings);

}  // namespace curb
