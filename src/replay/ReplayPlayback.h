#pragma once
// The replay viewer's clock: where in a run of N physics steps the picture is, how fast it goes on
// and whether it stands. It runs on real seconds, so the game's own time (stopped while watching)
// has no say.

namespace curb {

class ReplayPlayback {
 public:
  static constexpr float kSpeeds[] = {0.25f, 1.0f, 4.0f};
  static constexpr int kSpeedCount = 3;

  /// A run of `steps` physics steps (poses 0 .. steps - 1), from its start, at 1x, playing.
  void Start(int steps);
  /// Moves on by `realSeconds` at the speed chosen (60 steps a second at 1x), unless paused; stops,
  /// paused, on the last step.
  void Advance(double realSeconds);
  /// Pause and play; playing from the last step starts the run again.
  void TogglePause();
  /// Pauses and moves exactly one step on (none past the last).
  void Step();
  /// 0.25x, 1x or 4x (kSpeeds); an index outside them is held to the nearest.
  void SetSpeed(int index);

  double cursor() const { return cursor_; }  ///< in steps, from 0
  int lastStep() const { return steps_ > 0 ? steps_ - 1 : 0; }
  bool paused() const { return paused_; }
  int speedIndex() const { return speed_; }
  float speed() const { return kSpeeds[speed_]; }

 private:
  double cursor_ = 0;
  int steps_ = 0;
  int speed_ = 1;
  bool paused_ = false;
};

}  // namespace curb
