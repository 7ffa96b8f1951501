#include "platform/ui/PanelKeys.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiOverlay.h"
#include "platform/window/KeyBindings.h"

namespace curb {
namespace {

// Tab walks the reading order, Shift+Tab back.
int TabMove(const InputState& in) {
  if (!in.WasPressed(RawKey::Tab)) return 0;
  return in.IsDown(RawKey::LeftShift) || in.IsDown(RawKey::RightShift) ? -1 : 1;
}

// The arrows and the d-pad move by position; Previous and Next are Up and Down wherever they are bound.
template <class Pressed>
FocusStep ArrowStep(const InputState& in, const Pressed& pressed) {
  const bool pad = in.padConnected;
  if (pressed(Action::Previous)) return FocusStep::Up;
  if (pressed(Action::Next)) return FocusStep::Down;
  if (in.WasPressed(RawKey::Left) || (pad && in.WasPressed(PadButton::DPadLeft))) return FocusStep::Left;
  if (in.WasPressed(RawKey::Right) || (pad && in.WasPressed(PadButton::DPadRight))) return FocusStep::Right;
  return FocusStep::None;
}

}  // namespace

PanelKeyFrame ReadPanelKeys(const InputState& in, bool panelUp) {
  const KeyBindings& k = KeyBindings::Shared();
  const bool pad = in.padConnected;
  auto pressed = [&](Action a) { return in.WasPressed(k.Get(a).key) || (pad && in.WasPressed(k.Get(a).pad)); };
  PanelKeyFrame f;
  f.back = pressed(Action::Back) || (pad && panelUp && in.WasPressed(k.Get(Action::Reverse).pad));
  if (!panelUp || f.back) return f;
  f.keys.move = TabMove(in);
  f.keys.arrow = ArrowStep(in, pressed);
  f.keys.press = pressed(Action::Confirm) || in.WasPressed(RawKey::Space);
  return f;
}

bool GoBack(Engine& engine) {
  // The clicks a Back makes (a panel's way back may click a button) are its own: a recording keeps
  // the Back alone, and its replay makes them again.
  auto clicks = std::exchange(UiButton::onClickObserver, nullptr);
  const std::vector<UiOverlay*> overlays = engine.FindSystems<UiOverlay>();
  const bool took = std::any_of(overlays.rbegin(), overlays.rend(), [](UiOverlay* o) { return o->aboveUi() && o->Back(); }) ||
                    (!engine.held() && PressBack());
  UiButton::onClickObserver = std::move(clicks);
  if (took && UiModal::onBackObserver) UiModal::onBackObserver();
  return took;
}

void ApplyPanelKeys(Engine& engine, GameUi& ui, const InputState& input) {
  if (engine.input().capture()) return;
  const bool held = engine.held();
  const PanelKeyFrame keys = ReadPanelKeys(input, TopModal() != nullptr);
  // Back goes to the overlays above the panels first: a full-screen ad closes before any panel. While
  // an ad holds the game, it is the ad's alone.
  if (keys.back) GoBack(engine);
  if (!held) ui.Keys(keys.keys);
}

}  // namespace curb
