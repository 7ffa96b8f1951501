#pragma once
// The run's loop of steps (StepClock.h): headless, or in a window with a frame count, one step a
// frame as fast as the machine goes; in a window otherwise as many steps as the wall clock allows,
// only the last of a frame drawn. A step is one engine frame of 1/60 s either way, so a run (a
// replay, a recording) takes the same steps at any frame rate, windowed or headless. The window's
// events are read once a drawn frame, before its first step: that is where a click, a panel key or
// a driving key lands (Track.h).

#include <functional>
#include <optional>

namespace curb {

class Engine;
class GameWindow;
class TrackPlayer;
class TrackRecorder;

struct StepLoop {
  /// Stop after this many steps; none: when the game or the window quits.
  std::optional<long> steps;
  /// In a window: steps by the wall clock. Ignored headless (one step a frame).
  bool byClock = false;
  TrackPlayer* player = nullptr;      ///< plays before each step
  TrackRecorder* recorder = nullptr;  ///< records after each step
  /// After each step and its recording (telemetry, the first frame's log line).
  std::function<void(long step)> afterStep;
  /// Before a drawn frame reads the window's events, with the step it comes before (tests put
  /// their key events here).
  std::function<void(long step)> beforeEvents;
};

struct StepLoopRun {
  long steps = 0;   ///< steps run
  long frames = 0;  ///< frames drawn
};

/// Runs `loop` on `engine` and its window (null headless).
StepLoopRun RunStepLoop(Engine& engine, GameWindow* window, const StepLoop& loop);

}  // namespace curb
