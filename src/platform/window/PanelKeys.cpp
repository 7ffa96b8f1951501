/*
 * Turns one frame of raw input into panel commands and carries them out. ReadPanelKeys only reads
 * the input and the bindings; ApplyPanelKeys asks TopModal whether a panel is up, routes Back to a
 * covering ad or to PressBack, and hands the focus and press commands to the GameUi.
 */
#include "platform/window/PanelKeys.h"

#include "platform/ads/AdsSdk.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModal.h"
#include "platform/window/KeyBindings.h"

namespace curb {

PanelKeyFrame ReadPanelKeys(const InputState& in, bool panelUp) {
  const KeyBindings& k = KeyBindings::Shared();
  const bool pad = in.padConnected;
  auto pressed = [&](Action a) { return in.WasPressed(k.Get(a).key) || (pad && in.WasPressed(k.Get(a).pad)); };
  PanelKeyFrame f;
  // The reverse button counts as Back only under a panel; otherwise it has to keep driving.
  f.back = pressed(Action::Back) || (pad && panelUp && in.WasPressed(k.Get(Action::Reverse).pad));
  // On Back the move and press fields stay at their defaults, so one frame cannot both go back and
  // press a button.
  if (!panelUp || f.back) return f;
  const bool shift = in.IsDown(RawKey::LeftShift) || in.IsDown(RawKey::RightShift);
  const bool previous = pressed(Action::Previous) || in.WasPressed(RawKey::Left) || (in.WasPressed(RawKey::Tab) && shift) ||
                        (pad && in.WasPressed(PadButton::DPadLeft));
  const bool next = pressed(Action::Next) || in.WasPressed(RawKey::Right) || (in.WasPressed(RawKey::Tab) && !shift) ||
                    (pad && in.WasPressed(PadButton::DPadRight));
  // Previous wins when both directions are pressed in one frame.
  f.keys.move = previous ? -1 : next ? 1 : 0;
  f.keys.press = pressed(Action::Confirm) || in.WasPressed(RawKey::Space);
  return f;
}

void ApplyPanelKeys(Engine& engine, GameUi& ui, const InputState& input) {
  if (engine.input().capture()) return;
  const PanelKeyFrame keys = ReadPanelKeys(input, TopModal() != nullptr);
  // Back closes a full-screen ad first (a rewarded one closed early earns nothing).
  ads::AdsSdk* ads = ads::AdsSdk::Of(engine);
  if (keys.back && ads && ads->core().covering()) {
    ads->core().CloseShown();
  } else if (keys.back) {
    PressBack();
  }
  ui.Keys(keys.keys);
}

}  // namespace curb
