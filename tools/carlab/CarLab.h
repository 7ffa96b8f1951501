#pragma once
// The car lab's measurements, on a flat test layout with the real physics: the garage's figures
// (sprints, top speed, grip on a circle, slalom) and the feel of a car (how far a held key turns it,
// a lane change on the keys, stopping from 50 km/h, a wall met at an angle). The lab program
// (carlab.cpp) prints and writes them; the tests hold the feel figures to their bounds.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Surface.h"
#include "platform/vehicle/DigitalSteering.h"

namespace curb::carlab {

inline constexpr float kDt = 1.0f / 60.0f;

/// A car as the lab drives it: the physics description and how its keys steer (none: the keys pass
/// straight through, as they did before keys ramped).
struct Car {
  physics::VehicleDef def;
  std::optional<DigitalSteerTuning> keys;
  /// What the lab's wall is made of (none: a body of plain friction, as walls were before surfaces).
  std::optional<physics::Surface> wall = physics::SurfaceNamed("concrete");
};

/// A flat ground of 8 km a side with one car on it at the origin facing -z, settled on its springs;
/// optionally a wall (a static box) of the given surface.
struct Lab {
  physics::PhysicsWorld world;
  physics::VehicleId car;
  Car data;  // the car's file, as measured
  DigitalSteering steering;
  explicit Lab(const Car& car);
  /// One step with these inputs; `keys` -1, 0 or 1 goes through the car's key steering.
  physics::VehicleState Drive(float throttle, float brake, float steer);
  physics::VehicleState DriveKeys(float throttle, float brake, float keys);
  glm::vec3 Position() const;
  glm::vec3 Forward() const;
  float HeadingDegrees() const;  ///< 0 facing -z, positive turned right
  physics::VehicleState State() const { return world.GetVehicleState(car); }
  /// Brings the car up to `kmh` on the straight and holds it there a moment.
  void Cruise(float kmh);
};

/// Pure pursuit toward a point ahead, as a driver keeps a line: the steer (-1..1).
float SteerToward(const Lab& lab, glm::vec2 target, float maxSteer);
/// Throttle (returned) and brake toward a wanted speed.
float SpeedControl(float want, float have, float& brake);

struct Figures {
  std::string id;  // the car file's name
  int index = 0;   // its /Cars/Car<index> in the gameplay scene and its place in the garage
  float t30 = 0, t60 = 0, t100 = 0, top = 0, grip = 0, slalom = 0;
};
void Straight(const physics::VehicleDef& def, Figures& f);
void Circle(const physics::VehicleDef& def, Figures& f);
void Slalom(const physics::VehicleDef& def, Figures& f);

// --- Feel --------------------------------------------------------------------------------------------

/// The yaw table's rows (km/h) and columns (seconds a key is held).
inline constexpr float kYawSpeeds[] = {24, 50, 80, 113};
inline constexpr float kYawHeld[] = {0.25f, 0.5f, 0.8f};

/// The car as it drove before keys ramped, the engine braked and reverse had a gear of its own, for
/// the figures to set the new ones against.
void Baseline(Car& car);

/// Degrees the car has turned when a steering key held for `heldSeconds` at `kmh` (the speed kept up)
/// has been let go and the wheel is back at the centre.
float YawAfterHold(const Car& car, float kmh, float heldSeconds);

/// A lane change of 3.5 m to the right at `kmh` on the keys alone, steered by a driver who holds a key
/// while the line ahead is more than a little off and lets go otherwise.
struct LaneChange {
  float seconds = 0;     ///< until the car is first within 0.5 m of the new lane and straight for 0.5 s (99: never)
  float overshoot = 0;   ///< m past the new lane's centre at the worst
  float peakYaw = 0;     ///< degrees off the road's heading at the worst
  int keyPresses = 0;    ///< key changes the driver made
};
LaneChange ChangeLane(const Car& car, float kmh);

/// From `kmh` on the straight: let go of everything (coast) or stand on the brake.
struct Stop {
  float metres = 0;   ///< until the car stands (below 1 km/h) or is held
  float seconds = 0;
};
Stop StopFrom(const Car& car, float kmh, bool brake);
/// km/h left `seconds` after the throttle is let go at `kmh`.
float CoastFor(const Car& car, float kmh, float seconds);
/// km/h after `seconds` of full reverse from rest.
float ReverseFor(const Car& car, float seconds);

/// The car coasting at `kmh` into a long wall that it meets at `angleDegrees` (0 along it, 90 head on).
struct Glance {
  float keptShare = 0;   ///< of the speed 0.5 s after the first touch
  float alongKmh = 0;    ///< speed along the wall then
  float awayKmh = 0;     ///< speed away from the wall then (positive: bounced off)
  float peakAwayKmh = 0;    ///< the fastest it moved away from the wall after the touch
  float worstStepLoss = 0;  ///< the most km/h lost in one step
  bool touched = false;
};
Glance GlanceWall(const Car& car, float kmh, float angleDegrees);

}  // namespace curb::carlab
