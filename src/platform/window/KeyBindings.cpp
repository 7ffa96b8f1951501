/*
 * Keeps one keyboard key and one gamepad button per action in a table indexed by the Action value.
 * A new table starts from the defaults, and Swap, shared by SwapKey and SwapPad, changes one of
 * the two fields while handing a displaced action the old value, with Clash deciding which actions
 * compete. The other functions turn actions, keys and buttons into text.
 */
#include "platform/window/KeyBindings.h"

#include <SDL.h>

namespace curb {

KeyBindings& KeyBindings::Shared() {
  static KeyBindings shared;
  return shared;
}

KeyBindings::KeyBindings() { Reset(); }

void KeyBindings::Reset() {
  for (int i = 0; i < kActionCount; ++i) table_[size_t(i)] = Default(Action(i));
}

// Up and the A button each appear twice: Throttle shares them with Previous and Confirm, which
// Clash allows because driving and panel actions are separate groups.
Binding KeyBindings::Default(Action a) {
  switch (a) {
    case Action::Throttle: return {RawKey::Up, PadButton::A};
    case Action::Reverse: return {RawKey::Down, PadButton::B};
    case Action::SteerLeft: return {RawKey::Left, PadButton::DPadLeft};
    case Action::SteerRight: return {RawKey::Right, PadButton::DPadRight};
    case Action::Brake: return {RawKey::Space, PadButton::X};
    case Action::Back: return {RawKey::Escape, PadButton::Start};
    case Action::Confirm: return {RawKey::Enter, PadButton::A};
    case Action::Previous: return {RawKey::Up, PadButton::DPadUp};
    case Action::Next: return {RawKey::Down, PadButton::DPadDown};
    case Action::ParkView: return {RawKey::C, PadButton::Y};
    default: return {RawKey(0), PadButton::Count};
  }
}

bool KeyBindings::Clash(Action a, Action b) {
  // Relies on the enum order: Throttle to Brake come first, while ParkView sits after the panel
  // actions and has to be named.
  auto driving = [](Action x) { return x <= Action::Brake || x == Action::ParkView; };
  if (a == b) return false;
  return a == Action::Back || b == Action::Back || driving(a) == driving(b);
}

template <class T>
Action KeyBindings::Swap(Action a, T Binding::*field, T value) {
  Binding& mine = table_[Index(a)];
  for (int i = 0; i < kActionCount; ++i) {
    Binding& other = table_[size_t(i)];
    // From the defaults, giving Throttle the Space key finds Brake here; Brake gets Up and is
    // returned. An action never clashes with itself, so its own row is passed over.
    if (Clash(a, Action(i)) && other.*field == value) {
      other.*field = mine.*field;
      mine.*field = value;
      return Action(i);
    }
  }
  mine.*field = value;
  return Action::Count;
}

Action KeyBindings::SwapKey(Action a, RawKey key) { return Swap(a, &Binding::key, key); }

Action KeyBindings::SwapPad(Action a, PadButton button) { return Swap(a, &Binding::pad, button); }

const char* KeyBindings::Name(Action a) {
  static constexpr const char* kNames[kActionCount] = {"Throttle", "Reverse", "SteerLeft", "SteerRight", "Brake",
                                                      "Back",     "Confirm", "Previous",  "Next", "ParkView"};
  const int i = static_cast<int>(a);
  return i >= 0 && i < kActionCount ? kNames[i] : "?";
}

std::string KeyName(RawKey key) {
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  // SDL returns an empty string for a scancode that has no name.
  return name && *name ? name : "?";
}

std::string PadButtonName(PadButton button) {
  // Indexed by PadButton, so the order must follow that enum.
  static constexpr const char* kNames[] = {"A",       "B",        "X",          "Y",           "Back",    "Guide",
                                           "Start",   "L3",       "R3",         "LB",          "RB",      "D-pad Up",
                                           "D-pad Down", "D-pad Left", "D-pad Right", "Misc",  "P1",      "P2",
                                           "P3",      "P4",       "Touchpad"};
  const size_t i = static_cast<size_t>(button);
  return i < std::size(kNames) ? kNames[i] : "?";
}

}  // namespace curb
