#pragma once
// The keys that work the panels, read from one frame of raw input through the key bindings: Back
// (Escape; a gamepad's Start, or its reverse button while a panel is up) goes back; while a panel is
// up the arrows and the d-pad move the focus by position (Previous and Next are up and down), Tab and
// Shift+Tab in reading order, and Confirm (Enter or A) or space presses the one in focus. With no
// panel up those keys drive. While the game captures the keys (the key screen waiting for a new one)
// none of them acts; while a full-screen ad or its loading panel holds the game (Engine::held) only
// Back acts, and only on the ad.

#include "platform/ui/GameUi.h"
#include "platform/window/InputState.h"

namespace curb {

class Engine;

struct PanelKeyFrame {
  bool back = false;
  PanelKeys keys;
};

PanelKeyFrame ReadPanelKeys(const InputState& input, bool panelUp);

/// Back as the keys give it: the overlays above the panels first (a full-screen ad closes, or waits
/// while it loads), else back one panel while nothing holds the game. True when something took it,
/// and then UiModal::onBackObserver is told (a recording keeps it; a replay calls this again).
bool GoBack(Engine& engine);

/// One frame of panel keys as the window applies them, after GameUi::Pointer: Back goes to the
/// overlays above the panels first (a full-screen ad closes), else back one panel; the others move
/// the focus and press.
void ApplyPanelKeys(Engine& engine, GameUi& ui, const InputState& input);

}  // namespace curb
