#pragma once
// The windowed half of the program: the SDL window with its GL renderer, the render system and the
// UI on it, and the window's input fed to the engine. Escape (or a gamepad's Start, or B while a
// panel is up) closes the full-screen ad that is up, or else goes back one step (UiModal); the panel
// keys move between a panel's buttons.

#include <filesystem>
#include <memory>
#include <string>

namespace curb {

class Engine;
class Renderer;
class RenderSystem;

class GameWindow {
 public:
  /// Opens the window on `engine` and takes over its input. Null, with one line saying what is
  /// missing in `whyNot`, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<GameWindow> Open(Engine& engine, std::string* whyNot);
  ~GameWindow();

  /// Reads the window's events and applies the pointer to the UI; call before Engine::RunFrame.
  /// `dt` is the real time of the coming frame.
  void BeforeFrame(double dt);
  /// Forgets what went down or up since the events were read (held keys stay held): a frame of
  /// several steps (StepLoop.h) shows a tap to its first step only, so it never acts twice.
  void ForgetPresses();
  /// The player closed the window.
  bool quitRequested() const;
  /// Keeps a copy of each frame shown from now on, so SaveScreenshot can write it (costs a
  /// read-back a frame).
  void KeepFrames(bool keep);
  /// Saves the last kept frame as PNG; false with one log line on failure (or without KeepFrames).
  bool SaveScreenshot(const std::filesystem::path& file);
  /// A run with a frame count never waits for the display, whatever the player's vsync setting.
  void SetTimedRun(bool timed);
  /// The GL renderer and the render system (statistics for benchmarks).
  Renderer& renderer() const;
  const RenderSystem& renderSystem() const;
  RenderSystem& renderSystem();

 private:
  struct Parts;
  explicit GameWindow(std::unique_ptr<Parts> parts);
  /// Brings the window to the engine's display settings where they changed.
  void ApplyDisplay();
  std::unique_ptr<Parts> parts_;
};

}  // namespace curb
