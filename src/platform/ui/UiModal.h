#pragma once
// Panels that stack. A shown modal panel on top of the others takes every press: the modals beneath
// it are not drawn, and the rest of the UI (the HUD) is drawn dimmed and cannot be clicked. The top
// panel decides the game's time scale, and Escape (a gamepad's Start, or B while a panel is up) runs
// the back action of the highest shown panel that has one.
//
// An overlay (blocksInput false) takes no input for itself alone: it is hidden under a modal above
// it, and leaves the HUD live beneath it; an overlay stacked above the top modal stays drawn and
// live over it (the consent question over the menu). A UiModal on a bare layout object (the
// canvas) with only a back action says what Escape does when no panel is up.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

class Engine;

class UiModal : public Component {
 public:
  int layer = 0;             ///< stacking: the higher layer is on top; among equals the later shown
  float timeScale = -1.0f;   ///< game time scale while this is the top panel that sets one; −1 sets none
  bool blocksInput = true;   ///< false: an overlay that shows only
  bool drawsBelow = false;   ///< true: the panels beneath stay drawn (dimmed, asleep) while this is on top
  std::vector<UiAction> onBack;  ///< what Escape runs while this is the highest shown panel with one

  UiModal();
  ~UiModal() override;
  void OnCreate() override;
  void OnShownChanged(bool shown) override;

  /// Shows or hides the panel (a button's action).
  void Open();
  void Close();

  /// Stacking order of two shown panels: layer, then the later shown.
  bool Below(const UiModal& other) const;

  static void Register(class ComponentRegistry& registry);

  /// Told of every Back the keys give that an overlay or a panel took (GoBack, PanelKeys.h), for
  /// recording a drive; empty when nobody listens.
  static std::function<void()> onBackObserver;

 private:
  friend struct ModalList;
  uint64_t shownStamp_ = 0;
};

/// The topmost shown panel that takes input, or null.
UiModal* TopModal();
/// Whether a press may reach `object`: never while the game is held (Engine::held), always with no
/// panel up, else only inside the top panel or an overlay above it.
bool TakesInput(const GameObject& object);
/// Whether `panel` carries an overlay stacked above the top panel (drawn and live over it).
bool FloatsAboveTop(const GameObject& panel);
/// The same for a `top` panel already looked up (TopModal), for walks over many objects.
bool FloatsAboveTop(const GameObject& panel, const UiModal* top);
/// Whether `object` carries a shown panel drawn under the top one (and so is not drawn).
bool CoveredByModal(const GameObject& object);
bool CoveredByModal(const GameObject& object, const UiModal* top);
/// The time scale the shown panels ask for: that of the highest one that sets one, else 1.
float PanelTimeScale();
/// Escape: runs the back action of the highest shown panel with one. False when none has one.
bool PressBack();

}  // namespace curb
