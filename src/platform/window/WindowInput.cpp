/*
 * Answers the game's key questions from two sources: the physical key that a game key maps to and,
 * while a controller is connected, the pad button bound to the same action. Both look the action
 * up in the shared KeyBindings on each call, so a changed binding takes effect at once. Keys
 * without an action have a fixed physical key and no pad button. The two raw scans bypass the
 * bindings and return plain indices.
 */
#include "platform/window/WindowInput.h"

#include "platform/window/KeyBindings.h"

namespace curb {
namespace {

// The comparison is strict: an axis at exactly this value does not count as held.
constexpr float kTriggerOn = 0.3f;

// The action a game key stands for (none for the fixed alternates).
bool ActionOf(Key key, Action* action) {
  switch (key) {
    case Key::Up: *action = Action::Throttle; return true;
    case Key::Down: *action = Action::Reverse; return true;
    case Key::Left: *action = Action::SteerLeft; return true;
    case Key::Right: *action = Action::SteerRight; return true;
    case Key::Space: *action = Action::Brake; return true;
    case Key::Escape: *action = Action::Back; return true;
    case Key::Enter: *action = Action::Confirm; return true;
    case Key::View: *action = Action::ParkView; return true;
    default: return false;
  }
}

// The gamepad's stand-in for a key, held and pressed: the bound button, and for driving the triggers.
bool PadHolds(const InputState& s, Key key) {
  Action a;
  if (!s.padConnected || !ActionOf(key, &a)) return false;
  const bool button = s.IsDown(KeyBindings::Shared().Get(a).pad);
  if (key == Key::Up) return button || s.Axis(PadAxis::TriggerRight) > kTriggerOn;
  if (key == Key::Down) return button || s.Axis(PadAxis::TriggerLeft) > kTriggerOn;
  return button;
}

// Looks at the button only, so a trigger pull can make a key held without making it pressed.
bool PadPressed(const InputState& s, Key key) {
  Action a;
  return s.padConnected && ActionOf(key, &a) && s.WasPressed(KeyBindings::Shared().Get(a).pad);
}

}  // namespace

RawKey RawKeyOf(Key key) {
  if (Action a; ActionOf(key, &a)) return KeyBindings::Shared().Get(a).key;
  switch (key) {
    case Key::W: return RawKey::W;
    case Key::A: return RawKey::A;
    case Key::S: return RawKey::S;
    case Key::D: return RawKey::D;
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
  // RawKey 0 means no physical key, so it must not be looked up; the pad is still asked.
  return (static_cast<int>(raw) != 0 && state_.IsDown(raw)) || PadHolds(state_, key);
}

bool WindowInput::WasKeyPressed(Key key) const {
  RawKey raw = RawKeyOf(key);
  return (static_cast<int>(raw) != 0 && state_.WasPressed(raw)) || PadPressed(state_, key);
}

int WindowInput::PressedRawKey() const {
  // Index 0 is the no-key value, hence the start at 1; the lowest index wins when several were
  // pressed.
  for (int i = 1; i < InputState::kScancodes; ++i)
    if (state_.keysPressed[size_t(i)]) return i;
  return -1;
}

int WindowInput::PressedPadButton() const {
  if (!state_.padConnected) return -1;
  for (int i = 0; i < InputState::kPadButtons; ++i)
    if (state_.padPressed[size_t(i)]) return i;
  return -1;
}

}  // namespace curb
