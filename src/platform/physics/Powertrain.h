#pragma once
// Internal: the engine and gearbox of a car, without any physics. The drive force is capped by the
// engine's power and fades out just below top speed, so a car tops out near its top speed and never
// drives past it. Gears only set the revs: each gear spans speeds up to its redline speed
// (ratio × top speed); the revs follow speed / redline speed, eased and kept within idle..redline.

#include "platform/physics/VehicleDef.h"

namespace curb::physics {

class Powertrain {
 public:
  /// `def` must already be checked (see CheckVehicleDef).
  explicit Powertrain(const VehicleDef& def);

  /// Drive force along the car's forward axis for a throttle in -1..1 at a signed speed in m/s, N.
  float DriveForce(float throttle, float speed) const;
  /// The force the engine gives at full throttle at `speed` m/s, ignoring the top-speed fade, N.
  float AvailableForce(float speed) const;
  /// Picks the gear and eases the revs for the signed speed (m/s) after a step of `dt` seconds.
  void Update(float speed, float throttle, bool engineRunning, float dt);

  int Gear() const { return gear_; }
  float Rpm() const { return rpm_; }

 private:
  float RedlineSpeed(int gear) const;  // m/s

  const VehicleDef& def_;
  float topSpeed_;         // m/s
  float reverseTopSpeed_;  // m/s
  int gear_ = 1;
  float rpm_;
};

}  // namespace curb::physics
