#pragma once
// The keys that work the panels, read from one frame of raw input: Escape (a gamepad's Start, or B
// while a panel is up) goes back; while a panel is up the arrows, Tab and the d-pad move between its
// buttons and Enter (or A) presses the one in focus. With no panel up those keys drive.

#include "platform/render/GameUi.h"
#include "platform/window/InputState.h"

namespace curb {

struct PanelKeyFrame {
  bool back = false;
  PanelKeys keys;
};

PanelKeyFrame ReadPanelKeys(const InputState& input, bool panelUp);

}  // namespace curb
