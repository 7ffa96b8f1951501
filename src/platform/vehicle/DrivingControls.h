#pragma once
// The on-screen driving controls as an overlay below the scene's UI: they show while the current car
// is shown and drives by DrivingInput, the scene holds a driving-controls element, the game is not
// paused and no modal panel is up, and they take only the pointer the UI left free. Their layout is
// the global control scheme's (VehicleController::controlScheme).

#include "platform/scene/Engine.h"
#include "platform/ui/UiOverlay.h"

namespace curb {

/// Whether the on-screen driving controls are up.
bool DrivingControlsShown(const Engine& engine);

class DrivingControls : public EngineSystem, public UiOverlay {
 public:
  /// Adds itself to `engine`, which must outlive it.
  explicit DrivingControls(Engine& engine);
  ~DrivingControls() override;
  DrivingControls(const DrivingControls&) = delete;
  DrivingControls& operator=(const DrivingControls&) = delete;

  bool aboveUi() const override { return false; }
  bool Pointer(const UiPointerInput& in) override;
  void ReleasePointer() override;
  void Draw(const UiDrawContext& ctx) override;

 private:
  Engine& engine_;
};

}  // namespace curb
