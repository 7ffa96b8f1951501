/*
 * Carries the player's settings between the preferences store, a plain struct and the running
 * engine. Load and Save walk the settings table and reach the struct through kFields, which ties
 * each saved row to one member, so a new saved row needs an entry there. ApplyPlayerSettings then
 * pushes the struct into audio, display, quality and controls. Key and pad bindings are not in the
 * struct; they go straight from the store to KeyBindings.
 */
#include "state/PlayerSettings.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Quality.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/KeyBindings.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

using setting::Id;

// Each saved row's field: a number, or a switch (any value but 0 reads as on).
struct Field {
  Id id;
  // One of the two pointers is set per entry; Get and Set test `number` first and otherwise use
  // `on`.
  int PlayerSettings::*number = nullptr;
  bool PlayerSettings::*on = nullptr;
};

constexpr Field kFields[] = {
    {Id::MasterVolume, &PlayerSettings::masterVolume},
    {Id::MusicVolume, &PlayerSettings::musicVolume},
    {Id::EffectsVolume, &PlayerSettings::effectsVolume},
    {Id::Fullscreen, nullptr, &PlayerSettings::fullscreen},
    {Id::WindowSize, &PlayerSettings::windowSize},
    {Id::RenderScale, &PlayerSettings::renderScale},
    {Id::Vsync, nullptr, &PlayerSettings::vsync},
    {Id::GraphicsQuality, &PlayerSettings::quality},
    {Id::ControlScheme, &PlayerSettings::controlScheme},
    {Id::TextScale, &PlayerSettings::textScale},
    {Id::HighContrast, nullptr, &PlayerSettings::highContrast},
    {Id::ReducedMotion, nullptr, &PlayerSettings::reducedMotion},
    {Id::SteerSensitivity, &PlayerSettings::steerSensitivity},
    {Id::Ghosts, nullptr, &PlayerSettings::ghosts},
};

// Counts the entries for each table row at compile time: a saved row needs exactly one, an unsaved
// row none. A forgotten or doubled entry therefore stops the build.
constexpr bool EverySavedRowHasOneField() {
  for (const setting::Row& row : setting::kRows) {
    int fields = 0;
    for (const Field& f : kFields) fields += f.id == row.id ? 1 : 0;
    if (fields != (row.saved() ? 1 : 0)) return false;
  }
  return true;
}
static_assert(EverySavedRowHasOneField(), "a saved row of settings.json has no PlayerSettings field");
static_assert(setting::kGraphicsQuality.min == kMinQuality && setting::kGraphicsQuality.max == kMaxQuality,
              "the GraphicsQuality row must offer the renderer's levels");

const Field& FieldOf(Id id) {
  for (const Field& f : kFields)
    if (f.id == id) return f;
  // Callers must pass the id of a saved row; Load and Save test row.saved() first. With asserts
  // compiled out, the first entry is returned instead.
  assert(false && "not a saved setting");
  return kFields[0];
}

}  // namespace

int PlayerSettings::Get(Id id) const {
  const Field& f = FieldOf(id);
  return f.number ? this->*f.number : int(this->*f.on);
}

void PlayerSettings::Set(Id id, int value) {
  const Field& f = FieldOf(id);
  if (f.number) {
    // Clamping here covers both a value read from the store and one set while the game runs.
    this->*f.number = setting::Get(id).Clamp(value);
  } else {
    this->*f.on = value != 0;
  }
}

PlayerSettings PlayerSettings::Load(const PrefsStore& prefs) {
  PlayerSettings s;
  for (const setting::Row& row : setting::kRows)
    if (row.saved()) s.Set(row.id, Read(prefs, row.savedKey()));
  return s;
}

void PlayerSettings::Save(PrefsStore& prefs) const {
  for (const setting::Row& row : setting::kRows) {
    if (!row.saved()) continue;
    const int value = Get(row.id);
    if (row.unset && value < row.min) continue;  // never chosen: the key stays unwritten
    Write(prefs, row.savedKey(), value);
  }
}

void LoadBindings(const PrefsStore& prefs, KeyBindings& bindings) {
  for (int i = 0; i < kActionCount; ++i) {
    const Action a = Action(i);
    // The binding keys are composed from the action's name, so renaming an action loses its saved
    // binding.
    const int key = Read(prefs, keys::KeyBinding(KeyBindings::Name(a)));
    const int pad = Read(prefs, keys::PadBinding(KeyBindings::Name(a)));
    // 0 is a never-written key: the default stays.
    bindings.SetKey(a, key > 0 && key < InputState::kScancodes ? RawKey(key) : KeyBindings::Default(a).key);
    // Pad buttons are stored one higher than their index: a saved 1 is button 0. That is why
    // kPadButtons itself is still valid here, while the key test above stops short of its limit.
    bindings.SetPad(a, pad > 0 && pad <= InputState::kPadButtons ? PadButton(pad - 1) : KeyBindings::Default(a).pad);
  }
}

int MenuQuality(std::string_view forTheRun, int saved) {
  // The run's text wins over the saved level: "1" with 3 saved gives 1. With no text and -1 saved
  // it is kMenuQuality, 2. atoi gives 0 for text that is no number, and the clamp below then
  // applies.
  const int level = !forTheRun.empty() ? std::atoi(std::string(forTheRun).c_str()) : saved >= 0 ? saved : kMenuQuality;
  return std::clamp(level, setting::kGraphicsQuality.min, setting::kGraphicsQuality.max);
}

void ApplyPlayerSettings(Engine& engine, const PlayerSettings& s) {
  // Bindings come from the store, not from `s`, so a changed binding must be saved before this
  // call to take effect.
  LoadBindings(engine.prefs(), KeyBindings::Shared());
  // Volumes are per cent and multiply: master 50 with music 40 gives the Music group a gain of
  // 0.2.
  const float master = s.masterVolume / 100.0f;
  engine.audio().SetGroupGain("Music", master * s.musicVolume / 100.0f);
  engine.audio().SetGroupGain("Effects", master * s.effectsVolume / 100.0f);
  engine.audio().SetGroupGain("UI", master * s.effectsVolume / 100.0f);
  DisplaySettings& d = engine.display();
  d.fullscreen = s.fullscreen;
  // The clamp keeps the index inside kWindowSizes, whose length the header ties to the row's
  // maximum.
  d.windowSize = kWindowSizes[size_t(setting::kWindowSize.Clamp(s.windowSize))];
  d.vsync = s.vsync;
  d.renderScale = setting::kRenderScale.Clamp(s.renderScale) / 100.0f;
  d.textScale = setting::kTextScale.Clamp(s.textScale) / 100.0f;
  d.highContrast = s.highContrast;
  d.reducedMotion = s.reducedMotion;
  d.steerSensitivity = setting::kSteerSensitivity.Clamp(s.steerSensitivity) / 100.0f;
  // A negative level means the player never chose one, so the engine keeps what it has; so it does
  // when the command line fixed the quality. The control scheme below follows the same rule.
  if (s.quality >= 0 && engine.Setting(kQualityForTheRun, "").empty()) engine.SetQualityLevel(s.quality);
  if (s.controlScheme >= 0 && engine.Setting(kControlsForTheRun, "").empty())
    VehicleController::controlScheme = s.controlScheme;
}

}  // namespace curb
