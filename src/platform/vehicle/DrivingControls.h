#pragma once
// The on-screen driving controls as an overlay below the scene's UI: they show while the current car
// is shown and drives by DrivingInput, the scene holds a driving-controls element, the game is not
// paused and no modal panel is up, and they take only the pointer the UI left free. Their layout is
// the global control scheme's (VehicleController::controlScheme).
//
// On a desktop they are for the mouse or a touch screen: they show once the pointer is used over the
// game (moved or pressed) and hide again when the car is driven by the keys or a gamepad. A run given
// `--controls` (the "controls" setting) starts with them shown.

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
  /// Whether they are drawn and take the pointer now: available (DrivingControlsShown) and in use.
  bool visible() const;

 private:
  /// Follows the device the player drives with: the pointer shows the controls, keys and pad hide them.
  void NoteDevices(const UiPointerInput& in);
  Engine& engine_;
  bool inUse_ = false;
  bool seenPointer_ = false;
  glm::vec2 lastPointer_{0.0f};
};

}  // namespace curb
