#pragma once
// The key screen of the settings: a row per driving and panel action with its keyboard key and its
// gamepad button. Choosing one waits for the next key (or button) and binds it at once; the binding
// is saved and holds at the next launch. Back (Escape) leaves the screen and stops the wait.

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

  static void Register(ComponentRegistry& registry);

 private:
  void Refresh();
  int waiting_ = -1;           ///< the slot being rebound, −1 none
  uint64_t armedFrame_ = 0;    ///< the frame of the press that started the wait (its key is not taken)
};

}  // namespace curb
