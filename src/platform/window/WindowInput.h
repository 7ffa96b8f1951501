#pragma once
// The engine's Input read from the window's InputState: keys by position (arrows and WASD alike),
// the mouse, and the first game controller (left stick steers, right trigger / A drive, left
// trigger / B reverse, X brakes, Start pauses like Escape).

#include <functional>

#include "platform/input/Input.h"
#include "platform/window/InputState.h"

namespace curb {

class WindowInput : public Input {
 public:
  /// `state` is filled by Window::PumpEvents before each frame and must outlive this.
  explicit WindowInput(const InputState& state) : state_(state) {}

  bool IsKeyDown(Key key) const override;
  bool WasKeyPressed(Key key) const override;
  glm::vec2 mousePosition() const override { return state_.mousePosition; }
  bool mouseDown() const override { return state_.IsDown(MouseButton::Left); }
  float stickX() const override { return state_.padConnected ? state_.Axis(PadAxis::LeftX) : 0.0f; }
  int PressedRawKey() const override;
  int PressedPadButton() const override;
  void Rumble(float low, float high, double seconds) override {
    if (rumble_ && state_.padConnected) rumble_(low, high, seconds);
  }
  /// Where rumble requests go (the window's controller).
  void SetRumble(std::function<void(float, float, double)> rumble) { rumble_ = std::move(rumble); }

 private:
  const InputState& state_;
  std::function<void(float, float, double)> rumble_;
};

/// The physical key of a game key (Key::Unknown and Key::Count give RawKey 0, never down).
RawKey RawKeyOf(Key key);

}  // namespace curb
