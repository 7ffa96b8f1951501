#include "platform/window/PanelKeys.h"

namespace curb {

PanelKeyFrame ReadPanelKeys(const InputState& in, bool panelUp) {
  PanelKeyFrame f;
  const bool pad = in.padConnected;
  f.back = in.WasPressed(RawKey::Escape) || (pad && in.WasPressed(PadButton::Start)) ||
           (pad && panelUp && in.WasPressed(PadButton::B));
  if (!panelUp || f.back) return f;
  const bool shift = in.IsDown(RawKey::LeftShift) || in.IsDown(RawKey::RightShift);
  const bool previous = in.WasPressed(RawKey::Up) || in.WasPressed(RawKey::Left) ||
                        (in.WasPressed(RawKey::Tab) && shift) ||
                        (pad && (in.WasPressed(PadButton::DPadUp) || in.WasPressed(PadButton::DPadLeft)));
  const bool next = in.WasPressed(RawKey::Down) || in.WasPressed(RawKey::Right) ||
                    (in.WasPressed(RawKey::Tab) && !shift) ||
                    (pad && (in.WasPressed(PadButton::DPadDown) || in.WasPressed(PadButton::DPadRight)));
  f.keys.move = previous ? -1 : next ? 1 : 0;
  f.keys.press = in.WasPressed(RawKey::Enter) || in.WasPressed(RawKey::Space) || (pad && in.WasPressed(PadButton::A));
  return f;
}

}  // namespace curb
