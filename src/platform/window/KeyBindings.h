#pragma once
// Which physical key and which gamepad button does each driving and panel action. The window's input
// reads the game's keys through this table, so a rebound key drives the car and works the panels. WASD
// stay as fixed alternates for driving; the gamepad's sticks and triggers keep their roles.

#include <array>
#include <string>

#include "platform/window/InputState.h"

namespace curb {

/// In the order of the Keys screen's rows. ParkView (the parking levels' high rear camera) is used
/// while driving, so it never shares a key with a driving action.
enum class Action : uint8_t {
  Throttle, Reverse, SteerLeft, SteerRight, Brake, Back, Confirm, Previous, Next, ParkView, Count
};
inline constexpr int kActionCount = static_cast<int>(Action::Count);

struct Binding {
  RawKey key;
  PadButton pad;
};

class KeyBindings {
 public:
  /// The table the window's input uses.
  static KeyBindings& Shared();

  KeyBindings();
  Binding Get(Action a) const { return table_[Index(a)]; }
  void SetKey(Action a, RawKey key) { table_[Index(a)].key = key; }
  void SetPad(Action a, PadButton button) { table_[Index(a)].pad = button; }
  /// Binds `key` to `a`; an action used at the same time (driving, or working a panel; Back is both)
  /// that had the key takes a's old one, so no two of them share a key and none is left without.
  /// Returns that action, or Action::Count when none had it.
  Action SwapKey(Action a, RawKey key);
  /// The same for a gamepad button.
  Action SwapPad(Action a, PadButton button);
  /// Back to the arrows, space, Escape, Enter and C; A, B, X, Y, Start and the d-pad.
  void Reset();

  static Binding Default(Action a);
  /// The action's name for saved keys and the screen ("Throttle", "SteerLeft", ...).
  static const char* Name(Action a);
  /// Whether two actions are used at the same time (and so must not share a key).
  static bool Clash(Action a, Action b);

 private:
  static size_t Index(Action a) { return static_cast<size_t>(a); }
  template <class T>
  Action Swap(Action a, T Binding::*field, T value);
  std::array<Binding, kActionCount> table_;
};

/// A key's name as the keyboard shows it ("Up", "I", "Left Shift"); "?" for unknown codes.
std::string KeyName(RawKey key);
/// A gamepad button's name on the common layout ("A", "Start", "D-pad Up").
std::string PadButtonName(PadButton button);

}  // namespace curb
