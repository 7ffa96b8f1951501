#pragma once
// The settings screen, in the menu (from Options) and in a level (from the pause panel): one row
// per setting with a previous and a next control around its value. Each change is applied at once
// and saved, so it holds at the next launch.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "state/PlayerSettings.h"

namespace curb {

class ComponentRegistry;
class UiText;

class SettingsScript : public Component {
 public:
  /// The rows, in screen order: the settings table's rows with a label (settings.json); Values[i]
  /// shows row i.
  enum Row {
    kMaster = setting::kMasterVolume.screenRow,
    kMusic = setting::kMusicVolume.screenRow,
    kEffects = setting::kEffectsVolume.screenRow,
    kDisplay = setting::kFullscreen.screenRow,
    kWindowSize = setting::kWindowSize.screenRow,
    kRenderScale = setting::kRenderScale.screenRow,
    kVsync = setting::kVsync.screenRow,
    kQuality = setting::kGraphicsQuality.screenRow,
    kControls = setting::kControlScheme.screenRow,
    kTextScale = setting::kTextScale.screenRow,
    kHighContrast = setting::kHighContrast.screenRow,
    kReducedMotion = setting::kReducedMotion.screenRow,
    kSteering = setting::kSteerSensitivity.screenRow,
    kRows = setting::kScreenRows
  };
  std::vector<UiText*> Values;

  void OnCreate() override;
  void OnShownChanged(bool shown) override;

  void Next(int row);      ///< the row's next choice (amounts stop at their end, choices go round)
  void Previous(int row);  ///< the row's previous choice
  void Close();            ///< hides the screen

  /// What row `row` shows for `settings` (the engine gives the quality in force).
  static std::string ValueText(int row, const PlayerSettings& settings, int qualityInForce);

  static void Register(ComponentRegistry& registry);

 private:
  void Step(int row, int by);
  /// The table row shown on screen row `row`, or null.
  static const setting::Row* OnScreen(int row);
  /// The value row `row` stands at: the saved one, or for one never chosen the one in force.
  static int InForce(const setting::Row& row, const PlayerSettings& settings, int qualityInForce);
  void Refresh();
  PlayerSettings settings_;
};

}  // namespace curb
