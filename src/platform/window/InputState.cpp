/*
 * Resets the per-frame fields; calling it after the window has filled them would erase them
 * unread.
 */
#include "platform/window/InputState.h"

namespace curb {

void InputState::BeginFrame() {
  keysPressed.fill(false);
  keysReleased.fill(false);
  mousePressed.fill(false);
  mouseReleased.fill(false);
  padPressed.fill(false);
  mouseDelta = {0, 0};
  wheel = 0;
  text.clear();
  resized = false;
}

}  // namespace curb
