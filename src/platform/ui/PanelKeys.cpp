#include "platform/ui/PanelKeys.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiOverlay.h"
#include "platform/window/KeyBindings.h"

namespace curb {

PanelKeyFrame ReadPanelKeys(const InputState& in, bool panelUp) {
  const KeyBindings& k = KeyBindings::Shared();
  const bool pad = in.padConnected;
  auto pressed = [&](Action a) { return in.WasPressed(k.Get(a).key) || (pad && in.WasPressed(k.Get(a).pad)); };
  PanelKeyFrame f;
  f.back = pressed(Action::Back) || (pad && panelUp && in.WasPressed(k.Get(Action::Reverse).pad));
  if (!panelUp || f.back) return f;
  const bool shift = in.IsDown(RawKey::LeftShift) || in.IsDown(RawKey::RightShift);
  const bool previous = pressed(Action::Previous) || in.WasPressed(RawKey::Left) || (in.WasPressed(RawKey::Tab) && shift) ||
                        (pad && in.WasPressed(PadButton::DPadLeft));
  const bool next = pressed(Action::Next) || in.WasPressed(RawKey::Right) || (in.WasPressed(RawKey::Tab) && !shift) ||
                    (pad && in.WasPressed(PadButton::DPadRight));
  f.keys.move = previous ? -1 : next ? 1 : 0;
  f.keys.press = pressed(Action::Confirm) || in.WasPressed(RawKey::Space);
  return f;
}

void ApplyPanelKeys(Engine& engine, GameUi& ui, const InputState& input) {
  if (engine.input().capture()) return;
  const bool held = engine.held();
  const PanelKeyFrame keys = ReadPanelKeys(input, TopModal() != nullptr);
  // Back goes to the overlays above the panels first: a full-screen ad closes before any panel. While
  // an ad holds the game, it is the ad's alone.
  if (keys.back) {
    const std::vector<UiOverlay*> overlays = engine.FindSystems<UiOverlay>();
    if (std::none_of(overlays.rbegin(), overlays.rend(), [](UiOverlay* o) { return o->aboveUi() && o->Back(); }) &&
        !held)
      PressBack();
  }
  if (!held) ui.Keys(keys.keys);
}

}  // namespace curb
