#pragma once
// The key screen of the settings: a row per driving and panel action with its keyboard key and its
// gamepad button. Choosing one waits for the next key (or button) and binds it at once; the binding
// is saved and holds at the next launch. While it waits, every key is the new binding, Enter and
// Escape too, so a keyboard alone can rebind Confirm and Back; a key that another action in use at
// the same time had is swapped with it. The wait ends unchanged after a few seconds, or at a press on
// the other device. Back (Escape) leaves the screen when nothing is waited for.

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiButton;
class UiText;

class KeyBindingScript : public Component {
 public:
  std::vector<UiButton*> Buttons;  ///< per action: its key button, then its gamepad button
  UiText* Prompt = nullptr;        ///< what the screen waits for

  void OnCreate() override;
  void OnUpdate() override;
  void OnShownChanged(bool shown) override;

  /// Waits for the key (even slot) or gamepad button (odd slot) of action slot / 2.
  void Rebind(int slot);
  /// Every action back to its default key and button.
  void ResetAll();

  void OnDestroy() override;

  static constexpr double kWaitSeconds = 5.0;  ///< real seconds a wait lasts without a press

  static void Register(ComponentRegistry& registry);

 private:
  void Refresh();
  void StopWaiting();
  void Bind(int key, int button);
  int waiting_ = -1;         ///< the slot being rebound, −1 none
  uint64_t armedFrame_ = 0;  ///< the frame in which the wait began
  int armedKey_ = -1;        ///< the key (or button) whose press began the wait: not taken as the new one
  int armedPad_ = -1;
  double armedAt_ = 0;       ///< real seconds when the wait began
};

}  // namespace curb
