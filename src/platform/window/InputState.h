#pragma once
// The raw input of one frame as the window saw it: keys by scancode, mouse, the first game
// controller, quit and resize. Plain data; the window fills it, the input bridge reads it.

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace curb {

/// Keys by their physical position. The values are USB HID usage ids, the same numbers SDL uses
/// for its scancodes, so they index InputState::keysDown directly.
enum class RawKey : uint16_t {
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
  Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Right = 79, Left = 80, Down = 81, Up = 82,
  LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230,
};

/// Controller axes in SDL's game-controller order.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

/// Controller buttons in SDL's game-controller order (face buttons by position on the common layout).
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad, Count
};

enum class MouseButton : uint8_t { Left, Middle, Right, X1, X2, Count };

struct InputState {
  static constexpr int kScancodes = 512;
  static constexpr int kMouseButtons = static_cast<int>(MouseButton::Count);
  static constexpr int kPadAxes = static_cast<int>(PadAxis::Count);
  static constexpr int kPadButtons = static_cast<int>(PadButton::Count);

  std::array<bool, kScancodes> keysDown{};      ///< held now
  std::array<bool, kScancodes> keysPressed{};   ///< went down this frame (key repeat ignored)
  std::array<bool, kScancodes> keysReleased{};  ///< went up this frame

  glm::vec2 mousePosition{0, 0};  ///< window pixels, origin top left
  glm::vec2 mouseDelta{0, 0};     ///< pixels moved this frame
  std::array<bool, kMouseButtons> mouseDown{};
  std::array<bool, kMouseButtons> mousePressed{};
  std::array<bool, kMouseButtons> mouseReleased{};
  float wheel = 0;  ///< wheel notches this frame, positive away from the user

  bool padConnected = false;                   ///< a game controller is open
  std::array<float, kPadAxes> padAxes{};       ///< sticks −1..1 (y down is +), triggers 0..1; dead zone removed
  std::array<bool, kPadButtons> padDown{};
  std::array<bool, kPadButtons> padPressed{};

  std::string text;            ///< text typed this frame (UTF-8)
  bool quitRequested = false;  ///< the window was closed or the system asked to quit; stays set
  glm::ivec2 windowSize{0, 0};    ///< in window coordinates
  glm::ivec2 drawableSize{0, 0};  ///< in framebuffer pixels (differs on high-density displays)
  bool resized = false;           ///< the size changed this frame
  bool focused = true;            ///< the window has keyboard focus

  bool IsDown(RawKey key) const { return keysDown[Index(key)]; }
  bool WasPressed(RawKey key) const { return keysPressed[Index(key)]; }
  bool WasReleased(RawKey key) const { return keysReleased[Index(key)]; }
  bool IsDown(MouseButton b) const { return mouseDown[static_cast<size_t>(b)]; }
  bool WasPressed(MouseButton b) const { return mousePressed[static_cast<size_t>(b)]; }
  float Axis(PadAxis a) const { return padAxes[static_cast<size_t>(a)]; }
  bool IsDown(PadButton b) const { return padDown[static_cast<size_t>(b)]; }
  bool WasPressed(PadButton b) const { return padPressed[static_cast<size_t>(b)]; }

  /// Forgets the edges of the last frame (pressed, released, wheel, text, delta); held state stays.
  void BeginFrame();

 private:
  static size_t Index(RawKey key) { return static_cast<size_t>(key); }
};

}  // namespace curb
