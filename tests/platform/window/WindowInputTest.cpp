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

// A window's frame can run several engine frames (steps): a key that went down is pressed in the
// first of them only, or a tap would pause and resume, or press a button twice.
TEST(WindowInput, AKeyReadOnceIsPressedInTheFirstStepAfterTheRead) {
  InputState s;
  WindowInput in(s);
  s.BeginFrame();  // the window reads its events
  s.keysPressed[size_t(RawKey::Escape)] = s.keysDown[size_t(RawKey::Escape)] = true;
  s.padConnected = true;
  s.padPressed[size_t(PadButton::A)] = true;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    in.BeginFrame();
    EXPECT_EQ(in.WasKeyPressed(Key::Escape), step == 0);
    EXPECT_EQ(in.PressedRawKey(), step == 0 ? int(RawKey::Escape) : -1);
    EXPECT_EQ(in.PressedPadButton(), step == 0 ? int(PadButton::A) : -1);
    EXPECT_TRUE(in.IsKeyDown(Key::Escape));  // held stays held
  }
  s.BeginFrame();  // the next read: the edges are new again
  s.keysPressed[size_t(RawKey::Escape)] = true;
  in.BeginFrame();
  EXPECT_TRUE(in.WasKeyPressed(Key::Escape));
}

}  // namespace
}  // namespace curb
