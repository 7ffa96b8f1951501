/*
 * Presents the settings table as rows that can be stepped: Next and Previous reach Step, which
 * finds the table row, takes the value it stands at, moves it, applies and saves it, and redraws
 * every row. settings_ is a working copy that each Refresh loads again from the preferences, so
 * Step has to save before it refreshes or the change would be lost.
 */
#include "menu/SettingsScript.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"

namespace curb {
namespace {

using setting::Id;
using setting::Type;

// The remainder of a negative number is negative in C++, hence the second step: for -1 of 3, -1 +
// 3 = 2, the last position.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

// An amount moves from the step nearest it and stops at its ends.
int SteppedAmount(const setting::Row& row, int value, int by) {
  // With a range of 0 to 100 in steps of 10, 47 rounds to step 5 and one up gives 60. At 100 the
  // result would be step 11, which is held at 10.
  const int steps = (row.max - row.min) / row.step;
  return row.min + std::clamp((value - row.min + row.step / 2) / row.step + by, 0, steps) * row.step;
}

// A choice moves to the next one offered above (or below) it and goes round.
int NextChoice(const setting::Row& row, int value, int by) {
  // Without a list, every whole number from min to max is a choice.
  if (row.choices.empty()) return row.min + Wrap(value - row.min + by, row.max - row.min + 1);
  if (by > 0) {
    // Takes the first larger entry, so the list must be in ascending order. From 4 in a list of 1,
    // 2, 3, 5, up gives 5 and down gives 3; up from 5 goes round to 1.
    auto next = std::find_if(row.choices.begin(), row.choices.end(), [&](int c) { return c > value; });
    return next != row.choices.end() ? *next : row.choices.front();
  }
  auto previous = std::find_if(row.choices.rbegin(), row.choices.rend(), [&](int c) { return c < value; });
  return previous != row.choices.rend() ? *previous : row.choices.back();
}

}  // namespace

const setting::Row* SettingsScript::OnScreen(int row) {
  for (const setting::Row& r : setting::kRows)
    if (r.screenRow >= 0 && r.screenRow == row) return &r;
  return nullptr;
}

int SettingsScript::InForce(const setting::Row& row, const PlayerSettings& s, int qualityInForce) {
  const int value = s.Get(row.id);
  // In a row that can be unset, a value below its minimum means nothing was chosen yet. Stepping
  // then starts from what is running now.
  if (!row.unset || value >= row.min) return value;
  if (row.id == Id::GraphicsQuality) return qualityInForce;
  if (row.id == Id::ControlScheme) return VehicleController::controlScheme;
  return row.min;
}

std::string SettingsScript::ValueText(int screenRow, const PlayerSettings& s, int qualityInForce) {
  const setting::Row* row = OnScreen(screenRow);
  if (!row) return "";
  const int value = InForce(*row, s, qualityInForce);
  if (row->type == Type::Amount) return std::to_string(value) + std::string(row->unit);
  if (row->id == Id::WindowSize) {
    const glm::ivec2 size = kWindowSizes[size_t(row->Clamp(value))];
    return std::to_string(size.x) + " x " + std::to_string(size.y);
  }
  if (row->names.empty()) return std::to_string(value);
  // Without a choice list names are counted from min; with one, as below, they run parallel to the
  // choices.
  if (row->choices.empty()) return std::string(row->names[size_t(std::clamp(value, row->min, row->max) - row->min)]);
  const auto offered = std::find(row->choices.begin(), row->choices.end(), value);
  // A level the screen does not offer (given with --quality) is shown by its number.
  if (offered == row->choices.end()) return "Level " + std::to_string(value);
  return std::string(row->names[size_t(offered - row->choices.begin())]);
}

void SettingsScript::OnCreate() { Refresh(); }

void SettingsScript::OnShownChanged(bool shown) {
  if (shown) Refresh();  // the Options panel may have changed the quality or the scheme meanwhile
}

void SettingsScript::Refresh() {
  settings_ = PlayerSettings::Load(engine().prefs());
  // Stops at the shorter of the table and Values and passes over null entries, so a scene may show
  // fewer rows.
  for (int row = 0; row < kRows && row < int(Values.size()); ++row)
    if (Values[size_t(row)]) Values[size_t(row)]->text = ValueText(row, settings_, engine().qualityLevel());
}

void SettingsScript::Step(int screenRow, int by) {
  AudioManager::PlaySound("ButtonClickSound");
  const setting::Row* row = OnScreen(screenRow);
  if (!row) {
    Log::Warning("settings: " + gameObject().path() + " has no row " + std::to_string(screenRow));
    return;
  }
  PlayerSettings& s = settings_;
  // Steps from the value in force, so the first press on an unset row moves on from what the
  // player sees.
  const int value = InForce(*row, s, engine().qualityLevel());
  s.Set(row->id, row->type == Type::Amount ? SteppedAmount(*row, value, by) : NextChoice(*row, value, by));
  // Chosen here, these hold over the run's own.
  if (row->id == Id::GraphicsQuality) engine().SetQualityLevel(s.quality);
  if (row->id == Id::ControlScheme) VehicleController::controlScheme = s.controlScheme;
  s.Save(engine().prefs());
  ApplyPlayerSettings(engine(), s);
  Refresh();
}

void SettingsScript::Next(int row) { Step(row, +1); }
void SettingsScript::Previous(int row) { Step(row, -1); }

void SettingsScript::Close() {
  AudioManager::PlaySound("ButtonClickSound");
  gameObject().SetShown(false);
}

void SettingsScript::Register(ComponentRegistry& registry) {
  registry.Register<SettingsScript>("SettingsScript")
      .Field("Values", &SettingsScript::Values)
      .Op("Next", &SettingsScript::Next)
      .Op("Previous", &SettingsScript::Previous)
      .Op("Close", &SettingsScript::Close);
}

}  // namespace curb
