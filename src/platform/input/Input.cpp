/*
 * Latches key presses, so a tap released before BeginFrame still counts as pressed for one frame.
 */
#include "platform/input/Input.h"

namespace curb {

void ScriptedInput::SetKey(Key key, bool down) {
  if (down && !down_[Index(key)]) pending_[Index(key)] = true;
  down_[Index(key)] = down;
}

void ScriptedInput::BeginFrame() {
  pressed_ = pending_;
  pending_.fill(false);
}

}  // namespace curb
