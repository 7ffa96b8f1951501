#include "menu/KeyBindingScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "platform/window/KeyBindings.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {

void KeyBindingScript::OnCreate() { Refresh(); }

void KeyBindingScript::OnShownChanged(bool shown) {
  if (!shown) waiting_ = -1;
  Refresh();
}

void KeyBindingScript::Refresh() {
  const KeyBindings& k = KeyBindings::Shared();
  for (int slot = 0; slot < 2 * kActionCount && slot < int(Buttons.size()); ++slot) {
    UiButton* b = Buttons[size_t(slot)];
    if (!b) continue;
    const Binding bound = k.Get(Action(slot / 2));
    b->label = slot == waiting_ ? "..." : slot % 2 == 0 ? KeyName(bound.key) : PadButtonName(bound.pad);
  }
  if (Prompt)
    Prompt->text = waiting_ < 0 ? "Choose a key to change it"
                   : waiting_ % 2 == 0 ? "Press the new key for " + std::string(KeyBindings::Name(Action(waiting_ / 2)))
                                       : "Press the new gamepad button for " +
                                             std::string(KeyBindings::Name(Action(waiting_ / 2)));
}

void KeyBindingScript::Rebind(int slot) {
  AudioManager::PlaySound("ButtonClickSound");
  if (slot < 0 || slot >= 2 * kActionCount) {
    Log::Warning("keys: " + gameObject().path() + " has no binding " + std::to_string(slot));
    return;
  }
  waiting_ = slot;
  armedFrame_ = engine().time().frameCount;
  Refresh();
}

void KeyBindingScript::OnUpdate() {
  if (waiting_ < 0 || engine().time().frameCount <= armedFrame_) return;
  const Input& in = engine().input();
  const Action a = Action(waiting_ / 2);
  PrefsStore& prefs = engine().prefs();
  if (waiting_ % 2 == 0) {
    const int key = in.PressedRawKey();
    if (key <= 0) return;
    KeyBindings::Shared().SetKey(a, RawKey(key));
    Write(prefs, keys::KeyBinding(KeyBindings::Name(a)), key);
  } else {
    const int button = in.PressedPadButton();
    if (button < 0) return;
    KeyBindings::Shared().SetPad(a, PadButton(button));
    Write(prefs, keys::PadBinding(KeyBindings::Name(a)), button + 1);
  }
  waiting_ = -1;
  Refresh();
}

void KeyBindingScript::ResetAll() {
  AudioManager::PlaySound("ButtonClickSound");
  KeyBindings::Shared().Reset();
  PrefsStore& prefs = engine().prefs();
  for (int i = 0; i < kActionCount; ++i) {
    Write(prefs, keys::KeyBinding(KeyBindings::Name(Action(i))), 0);
    Write(prefs, keys::PadBinding(KeyBindings::Name(Action(i))), 0);
  }
  waiting_ = -1;
  Refresh();
}

void KeyBindingScript::Register(ComponentRegistry& registry) {
  registry.Register<KeyBindingScript>("KeyBindingScript")
      .Field("Buttons", &KeyBindingScript::Buttons)
      .Field("Prompt", &KeyBindingScript::Prompt)
      .Op("Rebind", &KeyBindingScript::Rebind)
      .Op("ResetAll", &KeyBindingScript::ResetAll);
}

}  // namespace curb
