#pragma once
// The game's one desktop window: SDL2 with an OpenGL 3.3 core context (functions through
// libepoxy), resizable, vsync off unless asked. It turns SDL's events into an InputState.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/window/InputState.h"

struct SDL_Window;
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace curb {

class Window {
 public:
  /// Opens a window of `width` x `height` window units. Returns null, with the reason in `whyNot`
  /// (e.g. "no display (DISPLAY is not set); run with --headless"), when there is no display or no
  /// OpenGL 3.3 core context; nothing is logged here, the caller decides.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string* whyNot);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Starts a new input frame (InputState::BeginFrame) and applies every pending event to `input`.
  void PumpEvents(InputState& input);
  /// Shows the frame drawn into the default framebuffer.
  void Swap();
  /// Vsync off by default; returns false if the driver refused.
  bool SetVsync(bool on);
  /// Desktop-sized borderless, or back to a window.
  void SetFullscreen(bool on);
  /// Window size in window units (ignored while fullscreen).
  void SetSize(glm::ivec2 size);
  void SetTitle(const std::string& title);
  /// Opens the first game controller if none is open (after new mappings made one known).
  void OpenFirstController();
  /// Shakes the open game controller (motor strengths 0..1) for `seconds`; false when none can.
  bool Rumble(float low, float high, double seconds);

  glm::ivec2 size() const;          ///< window units
  glm::ivec2 drawableSize() const;  ///< framebuffer pixels
  /// Dots per inch of the display the window is on; 96 when the system does not say.
  float displayDpi() const;
  /// "major.minor" of the context, e.g. "4.5".
  std::string glVersion() const;

  /// Every event is handed here before it reaches InputState (the UI layer listens this way).
  using EventHook = std::function<void(const SDL_Event&)>;
  void SetEventHook(EventHook hook) { eventHook_ = std::move(hook); }

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

 private:
  Window() = default;
  void HandleControllerEvent(const SDL_Event& event);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  int controllerId_ = -1;
  EventHook eventHook_;
};

/// Applies one SDL event to `input` (exposed for tests: events can be made without a display).
void ApplySdlEvent(const SDL_Event& event, InputState& input);

}  // namespace curb
