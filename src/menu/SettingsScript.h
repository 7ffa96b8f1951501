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
  /// The rows, in screen order; Values[i] shows row i.
  enum Row {
    kMaster, kMusic, kEffects, kDisplay, kWindowSize, kRenderScale, kVsync, kQuality, kControls,
    kTextScale, kHighContrast, kReducedMotion, kSteering, kRows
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
  void Refresh();
  PlayerSettings settings_;
};

}  // namespace curb
