/*
 * Rebinds one control at a time, with `waiting_` as the whole state: -1 when idle, otherwise a
 * slot whose half is the action and whose parity tells key (even) from gamepad button (odd).
 * `Rebind` starts a wait and turns input capture on, `OnUpdate` polls for a press, and `Bind`
 * swaps and saves. Each way out goes through `StopWaiting`, which releases the capture.
 */
#include "menu/KeyBindingScript.h"

#include "platform/scene/Engine.h"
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

// Hiding the screen has to end a wait, or the capture would stay on with no prompt in view.
void KeyBindingScript::OnShownChanged(bool shown) {
  if (!shown) StopWaiting();
  Refresh();
}

void KeyBindingScript::OnDestroy() { StopWaiting(); }

// Safe to call when idle: capture is released only if a wait of this screen is running.
void KeyBindingScript::StopWaiting() {
  if (waiting_ >= 0) engine().input().SetCapture(false);
  waiting_ = -1;
}

void KeyBindingScript::Refresh() {
  const KeyBindings& k = KeyBindings::Shared();
  // Stops at the shorter of the two, so a scene may list fewer buttons. Slot 5, for example, is
  // the gamepad button of action 2.
  for (int slot = 0; slot < 2 * kActionCount && slot < int(Buttons.size()); ++slot) {
    UiButton* b = Buttons[size_t(slot)];
    if (!b) continue;
    const Binding bound = k.Get(Action(slot / 2));
    b->label = slot == waiting_ ? "..." : slot % 2 == 0 ? KeyName(bound.key) : PadButtonName(bound.pad);
  }
  if (!Prompt) return;
  if (waiting_ < 0) {
    Prompt->text = "Choose a key to change it";
    return;
  }
  const Action a = Action(waiting_ / 2);
  const Binding bound = k.Get(a);
  const std::string name = KeyBindings::Name(a);
  Prompt->text = waiting_ % 2 == 0 ? "Press the new key for " + name + " (5 s: keep " + KeyName(bound.key) + ")"
                                   : "Press the new button for " + name + " (a key or 5 s: keep " +
                                         PadButtonName(bound.pad) + ")";
}

// A call during a wait moves the wait to the new slot and restarts its time; a slot out of range
// leaves a running wait as it was.
void KeyBindingScript::Rebind(int slot) {
  AudioManager::PlaySound("ButtonClickSound");
  if (slot < 0 || slot >= 2 * kActionCount) {
    Log::Warning("keys: " + gameObject().path() + " has no binding " + std::to_string(slot));
    return;
  }
  Input& in = engine().input();
  waiting_ = slot;
  armedFrame_ = engine().time().frameCount;
  // A press from the panel keys (Enter) arrives before the frame that also reports it raw.
  armedKey_ = in.PressedRawKey();
  armedPad_ = in.PressedPadButton();
  armedAt_ = engine().time().realtimeSinceStartup;
  in.SetCapture(true);
  Refresh();
}

void KeyBindingScript::OnUpdate() {
  if (waiting_ < 0 || engine().time().frameCount <= armedFrame_) return;
  const Input& in = engine().input();
  const bool sameFrame = engine().time().frameCount == armedFrame_ + 1;
  int key = in.PressedRawKey();
  int button = in.PressedPadButton();
  // The press that began the wait is dropped only in the first frame after it. Armed by Enter in
  // frame 100, the wait ignores Enter in 101 and accepts it from 102 on.
  if (sameFrame && key == armedKey_) key = -1;
  if (sameFrame && button == armedPad_) button = -1;
  const bool wantsKey = waiting_ % 2 == 0;
  // Button number 0 is a valid press, while key 0 is not, hence the different comparisons.
  if ((wantsKey && key > 0) || (!wantsKey && button >= 0)) {
    Bind(key, button);
  } else if ((wantsKey && button >= 0) || (!wantsKey && key > 0) ||
             engine().time().realtimeSinceStartup - armedAt_ > kWaitSeconds) {
    StopWaiting();  // the other device, or nothing pressed in time: the binding stays
  } else {
    return;
  }
  Refresh();
}

void KeyBindingScript::Bind(int key, int button) {
  // Both values must be taken before `StopWaiting`, which sets `waiting_` to -1.
  const Action a = Action(waiting_ / 2);
  const bool isKey = waiting_ % 2 == 0;
  StopWaiting();
  KeyBindings& k = KeyBindings::Shared();
  const Action other = isKey ? k.SwapKey(a, RawKey(key)) : k.SwapPad(a, PadButton(button));
  PrefsStore& prefs = engine().prefs();
  // A swap changes two actions, and both are saved, or the next launch would bring back the other
  // one's old binding. `Count` means no other action was affected.
  for (Action changed : {a, other}) {
    if (changed == Action::Count) continue;
    // Gamepad buttons are stored one higher, so button 0 is saved as 1 and stays distinct from the
    // 0 that `ResetAll` writes.
    if (isKey)
      Write(prefs, keys::KeyBinding(KeyBindings::Name(changed)), int(k.Get(changed).key));
    else
      Write(prefs, keys::PadBinding(KeyBindings::Name(changed)), int(k.Get(changed).pad) + 1);
  }
}

void KeyBindingScript::ResetAll() {
  AudioManager::PlaySound("ButtonClickSound");
  KeyBindings::Shared().Reset();
  PrefsStore& prefs = engine().prefs();
  // Stores 0 rather than the default's own number, for keys and buttons alike.
  for (int i = 0; i < kActionCount; ++i) {
    Write(prefs, keys::KeyBinding(KeyBindings::Name(Action(i))), 0);
    Write(prefs, keys::PadBinding(KeyBindings::Name(Action(i))), 0);
  }
  StopWaiting();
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
