/*
 * Checks a car's settings and the driver's input before use and returns a corrected copy, leaving
 * the caller's value untouched. Settings and input are treated differently: a bad setting is
 * replaced by its default with a warning, while finite input is quietly clamped to its range.
 * Values that only make sense together, such as the wheel places, the gears or the two rev limits,
 * are judged and replaced as a group.
 */
#include "platform/physics/VehicleDefCheck.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace curb::physics {
namespace {

// The finite test is needed for infinity, which would pass the comparison with 0. The warning is
// built before the assignment so that it still shows the rejected number.
void Positive(float& value, float fallback, const char* name) {
  if (std::isfinite(value) && value > 0.0f) return;
  Log::Warning(std::string("physics: vehicle ") + name + " " + std::to_string(value) +
               " must be positive; using " + std::to_string(fallback));
  value = fallback;
}

// Both ends are allowed, so an engine power of 0 stays. A value outside gets the fallback, not the
// nearest end: a max steer angle of 2.0 becomes 0.6, not 1.5.
void InRange(float& value, float lo, float hi, float fallback, const char* name) {
  if (std::isfinite(value) && value >= lo && value <= hi) return;
  Log::Warning(std::string("physics: vehicle ") + name + " " + std::to_string(value) + " is outside " +
               std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fallback));
  value = fallback;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN must be caught first, because it fails both comparisons in std::clamp and would come back
// unchanged. 0 lies inside every range used below.
float ClampInput(float value, float lo, float hi, const char* name) {
  if (!std::isfinite(value)) {
    Log::Warning(std::string("physics: vehicle input ") + name + " is not a number; using 0");
    return 0.0f;
  }
  return std::clamp(value, lo, hi);
}

}  // namespace

VehicleDef CheckVehicleDef(const VehicleDef& in) {
  // A default-built definition supplies every fallback, so the defaults are written only in the
  // header.
  const VehicleDef d;
  VehicleDef v = in;
  if (!Finite(v.chassisHalfExtents) || v.chassisHalfExtents.x <= 0 || v.chassisHalfExtents.y <= 0 ||
      v.chassisHalfExtents.z <= 0) {
    Log::Warning("physics: vehicle chassis half extents must be positive; using the default box");
    v.chassisHalfExtents = d.chassisHalfExtents;
  }
  Positive(v.mass, d.mass, "mass");
  // Zero and negative heights are valid here, since the height is measured from the chassis box's
  // centre.
  if (!std::isfinite(v.centerOfMassHeight)) {
    Log::Warning("physics: vehicle centre-of-mass height is not a number; using the default");
    v.centerOfMassHeight = d.centerOfMassHeight;
  }
  for (glm::vec3& w : v.wheelPositions) {
    if (!Finite(w)) {
      Log::Warning("physics: vehicle wheel position is not finite; using the default wheel places");
      // One bad wheel replaces all four, so default and custom places never mix. The loop ends
      // here, which also keeps it to one warning.
      v.wheelPositions = d.wheelPositions;
      break;
    }
  }
  Positive(v.wheelRadius, d.wheelRadius, "wheel radius");
  Positive(v.suspensionRestLength, d.suspensionRestLength, "suspension rest length");
  Positive(v.suspensionStiffness, d.suspensionStiffness, "suspension stiffness");
  InRange(v.suspensionDamping, 0.0f, 1000.0f, d.suspensionDamping, "suspension damping");
  Positive(v.suspensionTravel, d.suspensionTravel, "suspension travel");
  Positive(v.maxSuspensionForce, d.maxSuspensionForce, "max suspension force");
  Positive(v.frictionSlip, d.frictionSlip, "friction slip");
  InRange(v.rollInfluence, 0.0f, 1.0f, d.rollInfluence, "roll influence");
  InRange(v.maxSteerAngle, 0.0f, 1.5f, d.maxSteerAngle, "max steer angle");
  Positive(v.steerSpeed, d.steerSpeed, "steer speed");
  Positive(v.maxDriveForce, d.maxDriveForce, "max drive force");
  InRange(v.enginePower, 0.0f, 1e8f, d.enginePower, "engine power");
  Positive(v.topSpeedKmh, d.topSpeedKmh, "top speed");
  Positive(v.reverseTopSpeedKmh, d.reverseTopSpeedKmh, "reverse top speed");
  InRange(v.brakeForce, 0.0f, 1e7f, d.brakeForce, "brake force");
  InRange(v.handbrakeForce, 0.0f, 1e7f, d.handbrakeForce, "handbrake force");
  InRange(v.rollingResistance, 0.0f, 1.0f, d.rollingResistance, "rolling resistance");
  // The lower end is above 0 because a share of 0 would leave reverse gear without drive.
  InRange(v.reverseDriveShare, 0.05f, 1.0f, d.reverseDriveShare, "reverse drive share");
  InRange(v.engineBraking, 0.0f, 20.0f, d.engineBraking, "engine braking");
  InRange(v.airDragShare, 0.0f, 1.0f, d.airDragShare, "air drag share");
  InRange(v.holdSpeedKmh, 0.0f, 50.0f, d.holdSpeedKmh, "hold speed");
  // Ratios must rise strictly: 0.2, 0.45, 0.45 fails and the whole list is replaced. An empty list
  // fails too.
  bool gearsOk = !v.gearRatios.empty();
  for (size_t i = 0; i < v.gearRatios.size() && gearsOk; ++i)
    gearsOk = std::isfinite(v.gearRatios[i]) && v.gearRatios[i] > 0.0f && (i == 0 || v.gearRatios[i] > v.gearRatios[i - 1]);
  if (!gearsOk) {
    Log::Warning("physics: vehicle gear ratios must be positive and rising; using the default gearbox");
    v.gearRatios = d.gearRatios;
  }
  Positive(v.reverseGearRatio, d.reverseGearRatio, "reverse gear ratio");
  // Idle and redline are replaced together, as swapping only one could leave them out of order:
  // 900 and 850 become 800 and 6500.
  if (!(std::isfinite(v.idleRpm) && std::isfinite(v.redlineRpm) && v.idleRpm > 0 && v.redlineRpm > v.idleRpm)) {
    Log::Warning("physics: vehicle revs need 0 < idle < redline; using " + std::to_string(d.idleRpm) + " and " +
                 std::to_string(d.redlineRpm));
    v.idleRpm = d.idleRpm;
    v.redlineRpm = d.redlineRpm;
  }
  Positive(v.rpmRise, d.rpmRise, "rpm rise");
  Positive(v.rpmFall, d.rpmFall, "rpm fall");
  return v;
}

VehicleInput CheckVehicleInput(const VehicleInput& in) {
  VehicleInput v = in;
  v.throttle = ClampInput(in.throttle, -1.0f, 1.0f, "throttle");
  v.brake = ClampInput(in.brake, 0.0f, 1.0f, "brake");
  v.steer = ClampInput(in.steer, -1.0f, 1.0f, "steer");
  // Fuel input that is not a number becomes 0, which means no drive, although the field's default
  // is 1.
  v.fuelInput = ClampInput(in.fuelInput, 0.0f, 1.0f, "fuel input");
  return v;
}

}  // namespace curb::physics
