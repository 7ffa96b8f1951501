#pragma once
// A player at the keyboard (and gamepad) of a headless world: each frame goes the way the window
// sends it, the screen furniture's pointer pass, the panel keys, then the engine's frame, so the keys
// move the focus ring, press buttons, go back and drive exactly as in the window.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/GameUi.h"
#include "platform/window/InputState.h"

namespace curb::test {

struct GameWorld;

struct KeyboardPlayer {
  /// Puts the window's input on `engine`; `frame` runs one engine frame of the world.
  KeyboardPlayer(Engine& engine, std::function<void()> frame);
  explicit KeyboardPlayer(GameWorld& world);
  ~KeyboardPlayer();

  void Frames(int n);
  /// Presses and lets go of a key (one frame down, one up).
  void Tap(RawKey key);
  void TapPad(PadButton button);
  /// Tabs through the top panel until the button of the object at `path` has the focus (false if it
  /// never does within 40 presses).
  bool FocusOn(std::string_view path);
  const UiButton* focused() const { return ui.focused(); }

  Engine& engine;
  std::function<void()> frame;
  InputState keys;  ///< what the window saw this frame
  GameUi ui;
};

}  // namespace curb::test
