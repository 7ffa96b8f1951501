#pragma once
// Steering from keys and pad buttons, which are only ever full left, full right or nothing. Held, the
// wheel turns in at a rate that slows with speed, toward a lock that narrows with speed; let go, it
// comes back to the centre, faster than it went out. A stick or the on-screen wheel already says how
// far to turn, so it passes through as it is (and the keys carry on from there).
//
// One per car's driver; fed once a frame, so the ramp is the same headless and in a window at 60 Hz.

namespace curb {

struct DigitalSteerTuning {
  float rampAtRest = 4.0f;    ///< locks per second the wheel turns in, standing (1 / the time to lock)
  float rampFast = 2.0f;      ///< the same at fastKmh and above
  float returnAtRest = 6.0f;  ///< locks per second it comes back to the centre, standing
  float returnFast = 5.0f;    ///< the same at fastKmh and above
  float lockFast = 0.05f;     ///< share of the full lock at fastKmh; full lock up to fullLockKmh
  float fullLockKmh = 10.0f;
  float fastKmh = 100.0f;
};

class DigitalSteering {
 public:
  /// The lock a held key reaches at `speedKmh` (either direction), as a share of the full lock.
  static float Lock(const DigitalSteerTuning& t, float speedKmh);
  /// One frame of `dt` s: `keys` is -1, 0 or 1 (left, none, right) at `speedKmh`; returns the steer
  /// (-1..1) for the car.
  float Step(const DigitalSteerTuning& t, float keys, float speedKmh, float dt);
  /// An analogue device steers `steer` this frame: the keys carry on from it.
  void Follow(const DigitalSteerTuning& t, float steer, float speedKmh);
  /// How far the wheel is turned, as a share of the lock at the present speed (-1..1).
  float share() const { return share_; }

 private:
  // Kept as a share of the lock, so the lock narrowing as the car speeds up narrows a held turn
  // smoothly with it.
  float share_ = 0.0f;
};

}  // namespace curb
