/*
 * Owns the SDL window, its OpenGL context and at most one open game controller, and translates SDL
 * events into the per-frame input state. Open builds these in order and returns null with a reason
 * at the first failure, leaving the destructor to undo what was already made. Each frame
 * PumpEvents clears the old edges, offers every event to the hook, drops those of other
 * controllers and windows, and passes the rest to ApplySdlEvent. That function touches no window,
 * and the sizes and controller presence are filled in after the queue is empty.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

namespace curb {
namespace {

// ApplySdlEvent uses SDL's scancodes, axis and button numbers directly as array indices, so the
// array sizes and key values must agree with SDL's; a mismatch stops the build here.
static_assert(InputState::kScancodes == SDL_NUM_SCANCODES);
static_assert(InputState::kPadButtons == SDL_CONTROLLER_BUTTON_MAX);
static_assert(InputState::kPadAxes == SDL_CONTROLLER_AXIS_MAX);
static_assert(static_cast<int>(RawKey::W) == SDL_SCANCODE_W);
static_assert(static_cast<int>(RawKey::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(RawKey::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(RawKey::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(RawKey::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(RawKey::RightAlt) == SDL_SCANCODE_RALT);

constexpr float kStickDeadZone = 0.12f;

// Maps a raw SDL axis value to 0..1 for triggers and -1..1 for sticks. The clamp matters at the
// negative end, where -32768 / 32767 falls just below -1. Triggers return before the dead zone is
// applied.
float NormaliseAxis(int axis, int16_t raw) {
  float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    return std::max(v, 0.0f);
  }
  // Worn sticks rest a little off centre; rescale so the live range still reaches 1.
  float mag = std::fabs(v);
  if (mag < kStickDeadZone) return 0;
  // Subtracting the dead zone first makes the output grow from 0 at its edge instead of jumping to
  // 0.12. A stick at 0.5 gives (0.5 - 0.12) / 0.88, about 0.43, and copysign restores the
  // direction.
  return std::copysign((mag - kStickDeadZone) / (1 - kStickDeadZone), v);
}

// The results follow the order of MouseButton, which differs from SDL's own numbering from 1. A
// button outside these five gives -1, and the caller ignores it.
int MouseIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_MIDDLE: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// SDL starts and stops subsystems by reference count, so several windows over a process's life
// (one per GUI test) each take and give back their own share.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

// Only checks that the variables exist, before SDL is started, so a missing display gets a clear
// message. `why` must not be null; Open passes a local string when its caller gave none.
bool HasDisplay(std::string* why) {
  if (std::getenv("SDL_VIDEODRIVER")) return true;  // someone chose a driver on purpose
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  *why = "no display (DISPLAY is not set); run with --headless";
  return false;
}

}  // namespace

void ApplySdlEvent(const SDL_Event& e, InputState& in) {
  switch (e.type) {
    case SDL_QUIT:
      in.quitRequested = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int code = e.key.keysym.scancode;
      // Scancode 0 is SDL's unknown key, and the upper bound protects the array index.
      if (code <= 0 || code >= InputState::kScancodes) break;
      bool down = e.type == SDL_KEYDOWN;
      // An edge is recorded only when the held state changes, so it must be tested before keysDown
      // is updated. A key tapped within one frame ends with both pressed and released set and
      // keysDown false. The repeat test keeps an auto-repeat from counting as a new press after
      // focus loss has cleared the held state.
      if (down && !in.keysDown[code] && !e.key.repeat) in.keysPressed[code] = true;
      if (!down && in.keysDown[code]) in.keysReleased[code] = true;
      in.keysDown[code] = down;
      break;
    }
    case SDL_TEXTINPUT:
      in.text += e.text.text;
      break;
    case SDL_MOUSEMOTION:
      in.mousePosition = {float(e.motion.x), float(e.motion.y)};
      // Several motion events can arrive in one frame, so the movements add up while the position
      // keeps just the latest.
      in.mouseDelta += glm::vec2(float(e.motion.xrel), float(e.motion.yrel));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int i = MouseIndex(e.button.button);
      if (i < 0) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down && !in.mouseDown[i]) in.mousePressed[i] = true;
      if (!down && in.mouseDown[i]) in.mouseReleased[i] = true;
      in.mouseDown[i] = down;
      in.mousePosition = {float(e.button.x), float(e.button.y)};
      break;
    }
    case SDL_MOUSEWHEEL: {
      // Smooth-scrolling devices report fractions of a notch in preciseY; the whole-number y is
      // the fallback when that is zero.
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
      // With a flipped ("natural") scroll direction SDL reports the opposite sign, so negating
      // keeps positive meaning away from the user.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      in.wheel += notches;
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < InputState::kPadAxes) in.padAxes[e.caxis.axis] = NormaliseAxis(e.caxis.axis, e.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int b = e.cbutton.button;
      if (b >= InputState::kPadButtons) break;
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (down && !in.padDown[b]) in.padPressed[b] = true;
      in.padDown[b] = down;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: in.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Keys released while another window has focus never arrive; drop them now.
          in.focused = false;
          in.keysDown.fill(false);
          in.mouseDown.fill(false);
          break;
        // Only the flag is set here; PumpEvents reads the actual sizes once the queue is drained.
        case SDL_WINDOWEVENT_SIZE_CHANGED: in.resized = true; break;
        case SDL_WINDOWEVENT_CLOSE: in.quitRequested = true; break;
        default: break;
      }
      break;
    default:
      break;
  }
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string* whyNot) {
  std::string ignored;
  std::string& why = whyNot ? *whyNot : ignored;
  if (!HasDisplay(&why)) return nullptr;
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    why = std::string("cannot start SDL video: ") + SDL_GetError() + "; run with --headless";
    return nullptr;
  }
  // From here each early return destroys this object, and the destructor releases whatever exists
  // and gives back the subsystems. The failures above return before it is made, so nothing is
  // given back for them.
  std::unique_ptr<Window> w(new Window());
  // The attributes must be set before SDL_CreateWindow, since they shape the window's pixel format
  // and the context made from it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D pass draws into its own framebuffers; the window's needs colour only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(width, 1), std::max(height, 1),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    why = std::string("cannot open a window: ") + SDL_GetError() + "; run with --headless";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError() + "; run with --headless";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // libepoxy asks the current context for its version, so this must follow SDL_GL_MakeCurrent. The
  // version is major * 10 + minor, so 33 stands for 3.3; the second test turns away OpenGL ES.
  if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    why = "no OpenGL 3.3 core context (the driver offers " + w->glVersion() + "); run with --headless";
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);
  w->OpenFirstController();
  return w;
}

// Handles a half-opened window, where later members are still null. The context goes before its
// window, and the subsystems last, because the other calls need them running.
Window::~Window() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

void Window::PumpEvents(InputState& input) {
  input.BeginFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The hook runs before the filters below, so it also sees events that never reach the input
    // state.
    if (eventHook_) eventHook_(e);
    // Done before the filter so that controllerId_ is already up to date when later events are
    // compared with it.
    if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) HandleControllerEvent(e);
    if ((e.type == SDL_CONTROLLERAXISMOTION && e.caxis.which != controllerId_) ||
        ((e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) && e.cbutton.which != controllerId_)) {
      continue;  // only the first controller drives the car
    }
    // Other windows of this process (the renderer's hidden warm-up windows) come and go; their
    // focus is not the game's.
    if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID != SDL_GetWindowID(window_)) continue;
    ApplySdlEvent(e, input);
  }
  input.padConnected = controller_ != nullptr;
  // An unplugged controller sends no further releases, so a held button or pushed stick would
  // otherwise stay on.
  if (!controller_) {
    input.padAxes.fill(0);
    input.padDown.fill(false);
  }
  input.windowSize = size();
  input.drawableSize = drawableSize();
}

void Window::OpenFirstController() {
  // The loop counts device indices, which shift as devices come and go; events carry the instance
  // id, so that is what gets stored. A device that fails to open is passed over and the next one
  // tried.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
  }
}

void Window::HandleControllerEvent(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (!controller_) OpenFirstController();
    return;
  }
  // For a removal `which` is an instance id, while for an addition it is a device index; only the
  // former can be compared with controllerId_.
  if (controller_ && e.cdevice.which == controllerId_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerId_ = -1;
    // Falls back to another controller that is still plugged in, if there is one.
    OpenFirstController();
  }
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

bool Window::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::SetFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::SetSize(glm::ivec2 size) {
  // SDL_WINDOW_FULLSCREEN_DESKTOP consists of more than one bit, one of them shared with plain
  // fullscreen, so the masked value is compared with the whole flag.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return;
  SDL_SetWindowSize(window_, std::max(size.x, 320), std::max(size.y, 180));
}

bool Window::Rumble(float low, float high, double seconds) {
  if (!controller_) return false;
  // Scales a strength to SDL's 16-bit range: 0.5 becomes 32767, and values outside 0..1 are
  // clamped before the cast.
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
  // One call lasts at most 5 seconds (5000 ms), and a negative time becomes 0.
  const Uint32 ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 5.0) * 1000.0);
  return SDL_GameControllerRumble(controller_, motor(low), motor(high), ms) == 0;
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::displayDpi() const {
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // Written as !(ddpi > 0) so that a NaN is refused along with zero and negative values.
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 96.0f;
  return ddpi;
}

std::string Window::glVersion() const {
  int v = epoxy_gl_version();
  return std::to_string(v / 10) + "." + std::to_string(v % 10);
}

}  // namespace curb
