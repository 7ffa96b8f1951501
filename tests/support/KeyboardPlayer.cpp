/*
 * Plays key and pad presses into a headless game: Tap and TapPad set the input state, and Frames
 * carries it to the panels and the engine. The engine has a WindowInput for this object's lifetime
 * and a fresh ScriptedInput afterwards.
 */
#include "support/KeyboardPlayer.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/ui/PanelKeys.h"
#include "platform/window/WindowInput.h"
#include "support/GameWorld.h"

namespace curb::test {

KeyboardPlayer::KeyboardPlayer(Engine& e, std::function<void()> f) : engine(e), frame(std::move(f)), ui(e) {
  engine.SetInput(std::make_unique<WindowInput>(keys));
  DrivingInput::suppressed = false;  // the keys drive, as in the window
}

KeyboardPlayer::KeyboardPlayer(GameWorld& w) : KeyboardPlayer(w.engine, [&w] { w.Frames(1); }) {}

KeyboardPlayer::~KeyboardPlayer() { engine.SetInput(std::make_unique<ScriptedInput>()); }

void KeyboardPlayer::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    ui.Pointer(PointerFrame{});
    ApplyPanelKeys(engine, ui, keys);
    frame();
    // Comes after the frame, so the panel keys and the engine have both had this frame's presses.
    keys.BeginFrame();
  }
}

void KeyboardPlayer::Tap(RawKey key) {
  keys.keysPressed[size_t(key)] = keys.keysDown[size_t(key)] = true;
  Frames(1);
  keys.keysDown[size_t(key)] = false;
  Frames(1);
}

void KeyboardPlayer::TapPad(PadButton button) {
  keys.padPressed[size_t(button)] = keys.padDown[size_t(button)] = true;
  Frames(1);
  keys.padDown[size_t(button)] = false;
  Frames(1);
}

bool KeyboardPlayer::FocusOn(std::string_view path) {
  GameObject* object = engine.Find(path);
  const UiButton* wanted = object ? object->GetComponent<UiButton>() : nullptr;
  // Focus is checked before each Tab, so a button that already has it costs no press. A missing
  // object or button skips the loop and gives false; the final check covers the fortieth press.
  for (int i = 0; i < 40 && wanted; ++i) {
    if (ui.focused() == wanted) return true;
    Tap(RawKey::Tab);
  }
  return wanted && ui.focused() == wanted;
}

}  // namespace curb::test
