/*
 * Writes raw keyboard, gamepad and mouse values into an InputState by hand and checks what
 * WindowInput answers; the adapter is built before the writes, so it must read the state live
 * rather than copy it.
 */
#include <gtest/gtest.h>

#include "platform/window/WindowInput.h"

namespace curb {
namespace {

TEST(WindowInput, KeysByPositionAndTheGamepadStandInsForThem) {
  InputState s;
  WindowInput in(s);
  s.keysDown[size_t(RawKey::W)] = true;
  s.keysPressed[size_t(RawKey::Escape)] = true;
  EXPECT_TRUE(in.IsKeyDown(Key::W));
  EXPECT_FALSE(in.IsKeyDown(Key::Up));
  EXPECT_TRUE(in.WasKeyPressed(Key::Escape));
  EXPECT_FALSE(in.IsKeyDown(Key::Unknown));

  // These pad values wait for padConnected: once it is true, trigger 0.8 counts as Up and X as
  // Space.
  s.padAxes[size_t(PadAxis::TriggerRight)] = 0.8f;
  s.padAxes[size_t(PadAxis::LeftX)] = -0.4f;
  s.padDown[size_t(PadButton::X)] = true;
  EXPECT_FALSE(in.IsKeyDown(Key::Up));  // no controller connected: its state is ignored
  EXPECT_FLOAT_EQ(in.stickX(), 0);
  s.padConnected = true;
  EXPECT_TRUE(in.IsKeyDown(Key::Up));
  EXPECT_TRUE(in.IsKeyDown(Key::Space));
  EXPECT_FLOAT_EQ(in.stickX(), -0.4f);
  s.padPressed[size_t(PadButton::Start)] = true;
  EXPECT_TRUE(in.WasKeyPressed(Key::Escape));

  s.mousePosition = {10, 20};
  s.mouseDown[size_t(MouseButton::Left)] = true;
  EXPECT_EQ(in.mousePosition(), glm::vec2(10, 20));
  EXPECT_TRUE(in.mouseDown());
}

}  // namespace
}  // namespace curb
