#pragma once
// Recorded drives: a timed list of driver inputs and button presses, each keyed to the fixed step of
// the game's clock it applies at, so a replay repeats exactly, headless or in a window, at any frame
// rate. File format:
//   {"steps": [
//     {"t": 0.0, "throttle": 1, "brake": 0, "steer": 0},
//     {"t": 6.5, "press": "NextButton"},
//     {"t": 7.0, "press": "ModeSelection", "arg": 1},
//     {"t": 9.0, "back": true}
//   ]}
// `t` is seconds from the start of the run, counted across scene loads; a step is kStepSeconds
// (1/60 s), so an entry applies before step StepOf(t) = round(t * 60). A step is one tick of the
// game's fixed clock and one engine frame of 1/60 s (StepClock.h): at normal speed it holds one
// physics step, while paused or held by an ad none, but the steps count on, so a press on the pause
// panel has its step too. A headless run takes one step a frame; a window takes as many as the wall
// clock allows and draws the last (App.cpp), so the same track gives the same steps either way.
//
// Where presses land: a window reads the mouse, the keys and the pad once a drawn frame, before that
// frame's first step, so a click or a panel key acts just before that step and is recorded at it; a
// replay presses it before the same step. Escape (a pad's Start or B) is recorded as "back" when
// something took it (a full-screen ad closed, or a panel went back), and replayed as the same Back.
// A full-screen ad closed by the pointer is not recorded; a recording's ads, like a replay's, close
// by themselves after their time. A driving key held during step N is read in step N's
// update, after its physics, and first moves the car in step N + 1, which is the step its entry gets.
//
// Limits: `t` is at most kMaxTrackSeconds (4 hours: a headless replay of that runs for minutes, a
// longer one is a mistake); a file is at most kMaxTrackBytes and a regular file (never a FIFO, device
// or folder); inputs stay until changed; a press clicks the shown, usable button bound to that
// operation (and to that argument, when the step gives one: the mode or level a button stands for).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace curb {

class Engine;

inline constexpr double kMaxTrackSeconds = 4 * 3600;
inline constexpr std::size_t kMaxTrackBytes = 32u << 20;
/// Steps of the game's fixed clock a second; a step is kStepSeconds, the unit a track's `t` counts.
inline constexpr double kStepsPerSecond = 60.0;
inline constexpr double kStepSeconds = 1.0 / kStepsPerSecond;

/// The step a track time (seconds) applies at: round(t * 60).
long StepOf(double t);
/// The track time (seconds) of a step.
inline double TimeOfStep(long step) { return static_cast<double>(step) / kStepsPerSecond; }

struct TrackStep {
  double t = 0;
  std::optional<float> throttle, brake, steer;
  std::optional<bool> handbrake;
  std::string press;
  std::optional<int> arg;  ///< with `press`: only a button passing this argument
  bool back = false;       ///< goes back as Escape does (GoBack): a full-screen ad closes, else the top panel
};

struct Track {
  std::vector<TrackStep> steps;
};

/// Reads a track; on failure returns nothing and sets `error` to "FILE:LINE: reason".
std::optional<Track> ReadTrack(const std::filesystem::path& file, std::string& error);
/// Reads a track from its text; `fileName` names it in the error.
std::optional<Track> ParseTrack(const std::string& text, const std::string& fileName, std::string& error);
/// Writes a track; on failure (checked after the file is closed, so a full disk is seen) returns
/// false and sets `error` to the reason.
bool WriteTrack(const Track& track, const std::filesystem::path& file, std::string& error);
/// The text WriteTrack writes: one step a line, times to the millisecond.
std::string TrackText(const Track& track);

/// Plays a track into the engine: call BeforeStep before each step runs, with the steps counted from
/// 0 at the run's first frame.
class TrackPlayer {
 public:
  explicit TrackPlayer(Track track);
  /// Applies every entry due by `step` (presses in file order), then sets the current car's inputs.
  void BeforeStep(Engine& engine, long step);
  bool finished() const { return next_ >= track_.steps.size(); }
  /// The step of the last entry (0 for an empty track).
  long lastStep() const;

  /// A headless frame is one step: the names callers had before steps had their own.
  void BeforeFrame(Engine& engine, long frame) { BeforeStep(engine, frame); }
  long lastFrame() const { return lastStep(); }

 private:
  Track track_;
  size_t next_ = 0;
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
};

/// Records what the player does: the current car's inputs when they change, and button presses,
/// each at the step it applies at. Call AfterStep after each step has run.
class TrackRecorder {
 public:
  /// `inputsBeforeStep`: the inputs are set before each step runs (a replay being recorded), so they
  /// reach the physics in the step that sets them; keyboard inputs, set during a step's update, reach
  /// it in the next.
  explicit TrackRecorder(bool inputsBeforeStep = false);
  ~TrackRecorder();
  void AfterStep(Engine& engine, long step);
  /// The run stopped after `steps` steps: an empty entry a second before that (or at the last
  /// entry, when that came later) ends the track, so its replay, which ends a second after the
  /// track's last entry, ends where the recording did.
  void Finish(long steps);
  /// A headless frame is one step.
  void AfterFrame(Engine& engine, long frame) { AfterStep(engine, frame); }
  const Track& track() const { return track_; }

 private:
  Track track_;
  long nextStep_ = 0;  ///< the step a press now would act before
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
  bool full_ = false;  ///< past kMaxTrackSeconds: nothing more is recorded
  bool inputsBeforeStep_ = false;
};

/// Clicks the first shown, usable button bound to `operation` (passing `arg`, when given) that a
/// modal panel does not cover; false (and one log line) if none.
bool PressButton(Engine& engine, const std::string& operation, std::optional<int> arg = std::nullopt);

}  // namespace curb
