#include "platform/window/WindowInput.h"

namespace curb {
namespace {

constexpr float kTriggerOn = 0.3f;

// The gamepad's stand-in for a key, held and pressed.
bool PadHolds(const InputState& s, Key key) {
  if (!s.padConnected) return false;
  switch (key) {
    case Key::Up: return s.Axis(PadAxis::TriggerRight) > kTriggerOn || s.IsDown(PadButton::A) || s.IsDown(PadButton::DPadUp);
    case Key::Down: return s.Axis(PadAxis::TriggerLeft) > kTriggerOn || s.IsDown(PadButton::B) || s.IsDown(PadButton::DPadDown);
    case Key::Left: return s.IsDown(PadButton::DPadLeft);
    case Key::Right: return s.IsDown(PadButton::DPadRight);
    case Key::Space: return s.IsDown(PadButton::X);
    case Key::Escape: return s.IsDown(PadButton::Start);
    default: return false;
  }
}

bool PadPressed(const InputState& s, Key key) {
  if (!s.padConnected) return false;
  switch (key) {
    case Key::Escape: return s.WasPressed(PadButton::Start);
    case Key::Enter: return s.WasPressed(PadButton::A);
    default: return false;
  }
}

}  // namespace

RawKey RawKeyOf(Key key) {
  switch (key) {
    case Key::Up: return RawKey::Up;
    case Key::Down: return RawKey::Down;
    case Key::Left: return RawKey::Left;
    case Key::Right: return RawKey::Right;
    case Key::W: return RawKey::W;
    case Key::A: return RawKey::A;
    case Key::S: return RawKey::S;
    case Key::D: return RawKey::D;
    case Key::Space: return RawKey::Space;
    case Key::Escape: return RawKey::Escape;
    case Key::Enter: return RawKey::Enter;
    case Key::R: return RawKey::R;
    case Key::P: return RawKey::P;
    case Key::F: return RawKey::F;
    case Key::M: return RawKey::M;
    case Key::Tab: return RawKey::Tab;
    case Key::Backspace: return RawKey::Backspace;
    case Key::G: return RawKey::G;
    default: return RawKey(0);
  }
}

bool WindowInput::IsKeyDown(Key key) const {
  RawKey raw = RawKeyOf(key);
  return (static_cast<int>(raw) != 0 && state_.IsDown(raw)) || PadHolds(state_, key);
}

bool WindowInput::WasKeyPressed(Key key) const {
  RawKey raw = RawKeyOf(key);
  return (static_cast<int>(raw) != 0 && state_.WasPressed(raw)) || PadPressed(state_, key);
}

}  // namespace curb
