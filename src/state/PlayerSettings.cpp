#include "state/PlayerSettings.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/KeyBindings.h"
#include "state/SavedKeys.h"

namespace curb {

PlayerSettings PlayerSettings::Load(const PrefsStore& prefs) {
  PlayerSettings s;
  auto percent = [&](const SavedKey& key, int low) { return std::clamp(Read(prefs, key), low, 100); };
  s.masterVolume = percent(keys::MasterVolume, 0);
  s.musicVolume = percent(keys::MusicVolume, 0);
  s.effectsVolume = percent(keys::EffectsVolume, 0);
  s.fullscreen = Read(prefs, keys::Fullscreen) != 0;
  s.windowSize = std::clamp(Read(prefs, keys::WindowSize), 0, int(kWindowSizes.size()) - 1);
  s.renderScale = percent(keys::RenderScale, 50);
  s.vsync = Read(prefs, keys::Vsync) != 0;
  s.quality = std::clamp(Read(prefs, keys::GraphicsQuality), -1, 5);
  s.controlScheme = std::clamp(Read(prefs, keys::ControlScheme), -1, 2);
  s.textScale = std::clamp(Read(prefs, keys::TextScale), 100, 150);
  s.highContrast = Read(prefs, keys::HighContrast) != 0;
  s.reducedMotion = Read(prefs, keys::ReducedMotion) != 0;
  s.steerSensitivity = std::clamp(Read(prefs, keys::SteerSensitivity), 50, 150);
  return s;
}

void PlayerSettings::Save(PrefsStore& prefs) const {
  Write(prefs, keys::MasterVolume, masterVolume);
  Write(prefs, keys::MusicVolume, musicVolume);
  Write(prefs, keys::EffectsVolume, effectsVolume);
  Write(prefs, keys::Fullscreen, fullscreen);
  Write(prefs, keys::WindowSize, windowSize);
  Write(prefs, keys::RenderScale, renderScale);
  Write(prefs, keys::Vsync, vsync);
  if (quality >= 0) Write(prefs, keys::GraphicsQuality, quality);
  if (controlScheme >= 0) Write(prefs, keys::ControlScheme, controlScheme);
  Write(prefs, keys::TextScale, textScale);
  Write(prefs, keys::HighContrast, highContrast);
  Write(prefs, keys::ReducedMotion, reducedMotion);
  Write(prefs, keys::SteerSensitivity, steerSensitivity);
}

void LoadBindings(const PrefsStore& prefs, KeyBindings& bindings) {
  for (int i = 0; i < kActionCount; ++i) {
    const Action a = Action(i);
    const int key = Read(prefs, keys::KeyBinding(KeyBindings::Name(a)));
    const int pad = Read(prefs, keys::PadBinding(KeyBindings::Name(a)));
    // 0 is a never-written key: the default stays.
    bindings.SetKey(a, key > 0 && key < InputState::kScancodes ? RawKey(key) : KeyBindings::Default(a).key);
    bindings.SetPad(a, pad > 0 && pad <= InputState::kPadButtons ? PadButton(pad - 1) : KeyBindings::Default(a).pad);
  }
}

void ApplyPlayerSettings(Engine& engine, const PlayerSettings& s) {
  LoadBindings(engine.prefs(), KeyBindings::Shared());
  const float master = s.masterVolume / 100.0f;
  engine.audio().SetGroupGain("Music", master * s.musicVolume / 100.0f);
  engine.audio().SetGroupGain("Effects", master * s.effectsVolume / 100.0f);
  engine.audio().SetGroupGain("UI", master * s.effectsVolume / 100.0f);
  DisplaySettings& d = engine.display();
  d.fullscreen = s.fullscreen;
  d.windowSize = kWindowSizes[size_t(std::clamp(s.windowSize, 0, int(kWindowSizes.size()) - 1))];
  d.vsync = s.vsync;
  d.renderScale = std::clamp(s.renderScale, 50, 100) / 100.0f;
  d.textScale = std::clamp(s.textScale, 100, 150) / 100.0f;
  d.highContrast = s.highContrast;
  d.reducedMotion = s.reducedMotion;
  d.steerSensitivity = std::clamp(s.steerSensitivity, 50, 150) / 100.0f;
  if (s.quality >= 0 && engine.Setting(kQualityForTheRun, "").empty()) engine.SetQualityLevel(s.quality);
  if (s.controlScheme >= 0 && engine.Setting(kControlsForTheRun, "").empty())
    VehicleController::controlScheme = s.controlScheme;
}

}  // namespace curb
