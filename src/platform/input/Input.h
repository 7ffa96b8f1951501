#pragma once
// What the game asks of the keyboard, mouse and gamepad. The window fills a live implementation;
// headless runs and tests use ScriptedInput.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace curb {

/// View: the parking levels' camera key (bound like the driving keys).
enum class Key : uint8_t {
  Unknown, Up, Down, Left, Right, W, A, S, D, Space, Escape, Enter, R, P, F, M, Tab, Backspace, G, View,
  Count
};

class Input {
 public:
  virtual ~Input() = default;
  /// True while the key is held.
  virtual bool IsKeyDown(Key key) const = 0;
  /// True in the one frame in which the key went down.
  virtual bool WasKeyPressed(Key key) const = 0;
  /// Mouse position in window pixels, and whether the left button is held.
  virtual glm::vec2 mousePosition() const { return {0, 0}; }
  virtual bool mouseDown() const { return false; }
  /// Gamepad left stick x in −1..1 (0 when none is connected).
  virtual float stickX() const { return 0; }
  /// A physical key (USB HID usage id) that went down this frame, or −1; for rebinding.
  virtual int PressedRawKey() const { return -1; }
  /// A gamepad button (SDL game-controller order) that went down this frame, or −1.
  virtual int PressedPadButton() const { return -1; }
  /// Shakes the gamepad, if one is connected and can: motor strengths 0..1 for `seconds`.
  virtual void Rumble(float low, float high, double seconds) { (void)low, (void)high, (void)seconds; }
  /// Called by the engine at the start of each frame.
  virtual void BeginFrame() {}

  /// Rebinding: while on, every key and gamepad button is left to the game raw (PressedRawKey,
  /// PressedPadButton): the panel keys (Escape, Enter, the arrows) neither move, press nor go back.
  virtual void SetCapture(bool on) { capture_ = on; }
  virtual bool capture() const { return capture_; }

 private:
  bool capture_ = false;
};

/// What the game reads while it is held (a full-screen ad covers it): nothing is down or pressed.
/// The rebinding capture stays the device's own.
class HeldInput : public Input {
 public:
  explicit HeldInput(Input& device) : device_(&device) {}
  void SetDevice(Input& device) { device_ = &device; }
  bool IsKeyDown(Key) const override { return false; }
  bool WasKeyPressed(Key) const override { return false; }
  glm::vec2 mousePosition() const override { return device_->mousePosition(); }
  void SetCapture(bool on) override { device_->SetCapture(on); }
  bool capture() const override { return device_->capture(); }

 private:
  Input* device_;
};

/// Keys set by hand (tests, recorded tracks). A press counts as "pressed" for the next frame only.
class ScriptedInput : public Input {
 public:
  void SetKey(Key key, bool down);
  void SetMouse(glm::vec2 position, bool down) { mouse_ = position; mouseDown_ = down; }
  bool IsKeyDown(Key key) const override { return down_[Index(key)]; }
  bool WasKeyPressed(Key key) const override { return pressed_[Index(key)]; }
  glm::vec2 mousePosition() const override { return mouse_; }
  bool mouseDown() const override { return mouseDown_; }
  void BeginFrame() override;
  /// Records the request (tests read it).
  void Rumble(float low, float high, double seconds) override { rumbles_.push_back({low, high, seconds}); }
  struct RumbleRequest {
    float low, high;
    double seconds;
  };
  const std::vector<RumbleRequest>& rumbles() const { return rumbles_; }

 private:
  std::vector<RumbleRequest> rumbles_;
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  std::array<bool, static_cast<size_t>(Key::Count)> down_{}, pressed_{}, pending_{};
  glm::vec2 mouse_{0, 0};
  bool mouseDown_ = false;
};

}  // namespace curb
