#pragma once
// Recorded drives: a timed list of driver inputs and button presses, replayed frame for frame so a
// headless run repeats exactly. File format:
//   {"steps": [
//     {"t": 0.0, "throttle": 1, "brake": 0, "steer": 0},
//     {"t": 6.5, "press": "NextButton"},
//     {"t": 7.0, "press": "ModeSelection", "arg": 1}
//   ]}
// `t` is seconds from the start of the run (frame = round(t * 60)), counted across scene loads, at
// most kMaxTrackSeconds (4 hours: a headless replay of that runs for minutes, a longer one is a
// mistake); a file is at most kMaxTrackBytes and a regular file (never a FIFO, device or folder);
// inputs stay until changed; a press clicks the shown, usable button bound to that operation (and
// to that argument, when the step gives one: the mode or level a button stands for).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace curb {

class Engine;

inline constexpr double kMaxTrackSeconds = 4 * 3600;
inline constexpr std::size_t kMaxTrackBytes = 32u << 20;

struct TrackStep {
  double t = 0;
  std::optional<float> throttle, brake, steer;
  std::optional<bool> handbrake;
  std::string press;
  std::optional<int> arg;  ///< with `press`: only a button passing this argument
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

/// Plays a track into the engine, one call per frame before the frame runs.
class TrackPlayer {
 public:
  explicit TrackPlayer(Track track);
  void BeforeFrame(Engine& engine, long frame);
  bool finished() const { return next_ >= track_.steps.size(); }
  /// The frame of the last step.
  long lastFrame() const;

 private:
  Track track_;
  size_t next_ = 0;
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
};

/// Records what the player does: the current car's inputs when they change, and button presses.
class TrackRecorder {
 public:
  /// `inputsBeforeFrame`: the inputs are set before each frame runs (a replay being recorded), so they
  /// reach the physics in the frame that sets them; keyboard inputs, set during a frame, reach it in
  /// the next.
  explicit TrackRecorder(bool inputsBeforeFrame = false);
  ~TrackRecorder();
  void AfterFrame(Engine& engine, long frame);
  const Track& track() const { return track_; }

 private:
  Track track_;
  long frame_ = 0;
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
  bool full_ = false;  ///< past kMaxTrackSeconds: nothing more is recorded
  bool inputsBeforeFrame_ = false;
};

/// Clicks the first shown, usable button bound to `operation` (passing `arg`, when given) that a
/// modal panel does not cover; false (and one log line) if none.
bool PressButton(Engine& engine, const std::string& operation, std::optional<int> arg = std::nullopt);

}  // namespace curb
