#pragma once
// The game's fixed clock in a window: how many steps of 1/60 s each drawn frame runs. Every step is a
// whole engine frame of the fixed length (updates, sequences, timers and one physics step at normal
// speed), exactly what a headless run takes a frame, so a run depends on its steps and never on the
// frame rate; the window draws only the last step of a frame. The wall clock's time is counted in
// whole steps and the remainder carried to the next frame. A frame that falls more than
// kMaxStepsPerFrame behind (a stall, a machine too slow to keep up) drops the rest: the game then
// runs slower than the wall clock instead of spending ever longer catching up.

namespace curb {

class StepClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMaxStepsPerFrame = 8;

  /// Adds `seconds` of wall-clock time (negative counts as none) and takes the steps now due,
  /// 0 to kMaxStepsPerFrame.
  int Advance(double seconds);
  /// Wall-clock seconds until the next step is due.
  double untilNextStep() const { return kStep - owed_; }

 private:
  double owed_ = 0;  ///< wall-clock time not yet run as steps, under one step
};

}  // namespace curb
