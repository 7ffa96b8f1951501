/*
 * Checks how SDL events turn into per-frame input state, and how a window opens or reports that it
 * cannot. The `InputEvents` tests need no window: they pass hand-built events to `ApplySdlEvent`
 * and read the `InputState` it changes. `BeginFrame` starts a new frame there, ending presses and
 * wheel movement while a quit request stays. The `WindowOpen` tests go through `Window::Open`,
 * once with whatever display there is and once with the display variables removed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "GuiFixture.h"
#include "platform/window/InputState.h"
#include "platform/window/Window.h"

namespace curb::test {
namespace {

SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(InputEvents, KeysReportHeldPressedAndReleasedOncePerChange) {
  struct Step {
    SDL_Event event;
    bool down, pressed, released;
  };
  const Step steps[] = {
      {Key(SDL_KEYDOWN, SDL_SCANCODE_W), true, true, false},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_W, true), true, false, false},  // key repeat is no new press
      {Key(SDL_KEYUP, SDL_SCANCODE_W), false, false, true},
      {Key(SDL_KEYUP, SDL_SCANCODE_W), false, false, false},
  };
  InputState in;
  // One `InputState` runs through all the steps, so their order matters: the last key-up finds W
  // already up and must not report a second release.
  for (const Step& s : steps) {
    in.BeginFrame();
    ApplySdlEvent(s.event, in);
    EXPECT_EQ(in.IsDown(RawKey::W), s.down);
    EXPECT_EQ(in.WasPressed(RawKey::W), s.pressed);
    EXPECT_EQ(in.WasReleased(RawKey::W), s.released);
  }
  EXPECT_FALSE(in.IsDown(RawKey::S));
}

TEST(InputEvents, MouseWheelQuitAndFocusLoss) {
  InputState in;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 120;
  e.button.y = 45;
  ApplySdlEvent(e, in);
  EXPECT_TRUE(in.IsDown(MouseButton::Left));
  EXPECT_TRUE(in.WasPressed(MouseButton::Left));
  EXPECT_EQ(in.mousePosition, glm::vec2(120, 45));

  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  // SDL marks a reversed scroll direction with this flag, so the raw 2 has to arrive as -2.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  ApplySdlEvent(e, in);
  EXPECT_FLOAT_EQ(in.wheel, -2);

  // The left button is still held from the first event, so the focus loss has both a key and a
  // button to let go.
  ApplySdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), in);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ApplySdlEvent(e, in);
  EXPECT_FALSE(in.IsDown(RawKey::Space)) << "keys released elsewhere must not stick";
  EXPECT_FALSE(in.IsDown(MouseButton::Left));

  in.BeginFrame();
  EXPECT_FLOAT_EQ(in.wheel, 0);
  EXPECT_FALSE(in.WasPressed(MouseButton::Left));
  e = {};
  e.type = SDL_QUIT;
  ApplySdlEvent(e, in);
  in.BeginFrame();
  EXPECT_TRUE(in.quitRequested) << "a quit request stays until handled";
}

TEST(InputEvents, ControllerAxesAreScaledWithADeadZone) {
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 raw;
    float expected;
  };
  // The stick values fit a dead zone of about 0.12 with the rest stretched to full range: 3000 is
  // about 0.09 and gives 0, while 16384 is 0.5 and gives (0.5 - 0.12) / 0.88 = 0.432. The
  // trigger's 8192 stays a plain quarter.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 0, 0},         {SDL_CONTROLLER_AXIS_LEFTX, 3000, 0},  // drift
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1},     {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1},
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, 0.432f}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 1},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8192, 0.25f},
  };
  for (const Case& c : cases) {
    InputState in;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(c.axis);
    e.caxis.value = c.raw;
    ApplySdlEvent(e, in);
    EXPECT_NEAR(in.padAxes[c.axis], c.expected, 0.01f) << "axis " << int(c.axis) << " raw " << c.raw;
  }
}

TEST(WindowOpen, ReportsSizesAndFillsThemIntoInput) {
  std::string why;
  auto window = Window::Open("Curbline window test", 640, 360, &why);
  if (!window) GTEST_SKIP() << why;
  EXPECT_EQ(window->size(), glm::ivec2(640, 360));
  EXPECT_GE(window->glVersion(), std::string("3.3"));
  InputState in;
  window->PumpEvents(in);
  EXPECT_EQ(in.windowSize, glm::ivec2(640, 360));
  EXPECT_EQ(in.drawableSize.x > 0, true);
}

TEST(WindowOpen, WithoutADisplaySaysSoInsteadOfCrashing) {
  const char* display = std::getenv("DISPLAY");
  // Copied before `unsetenv`, which may invalidate the pointer `getenv` returned.
  std::string saved = display ? display : "";
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string savedDriver = driver ? driver : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  std::string why;
  auto window = Window::Open("no display", 320, 200, &why);
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(why, "no display (DISPLAY is not set); run with --headless");
}

}  // namespace
}  // namespace curb::test
