#pragma once
// A four-wheeled car on ray-cast wheels. The defaults make a 1200 kg rear-driven hatchback with a top
// speed of 180 km/h; each car of the garage overrides mass, power, top speed, grip and braking.
//
// Car frame: the chassis body frame, centre of the chassis box at the origin, +x right, +y up,
// -z forward. Wheel order: front left, front right, rear left, rear right.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace curb::physics {

enum class DriveWheels : uint8_t { Front, Rear, All };

struct VehicleDef {
  Pose pose;                                   ///< world pose of the car frame
  uint64_t userData = 0;                       ///< user data of the chassis body
  // Chassis
  glm::vec3 chassisHalfExtents{0.9f, 0.45f, 2.1f};  ///< m
  float mass = 1200.0f;                        ///< kg
  float centerOfMassHeight = -0.25f;           ///< y of the centre of mass in the car frame, m; lower is steadier
  // Wheels and suspension
  std::array<glm::vec3, 4> wheelPositions{{{-0.8f, -0.25f, -1.3f},
                                            {0.8f, -0.25f, -1.3f},
                                            {-0.8f, -0.25f, 1.3f},
                                            {0.8f, -0.25f, 1.3f}}};  ///< suspension tops in the car frame, m
  float wheelRadius = 0.34f;                   ///< m
  float suspensionRestLength = 0.3f;           ///< m
  float suspensionStiffness = 30.0f;           ///< spring force per kg of chassis per m, 1/s²; sag = g / (4 k)
  float suspensionDamping = 3.5f;              ///< damper force per kg of chassis per m/s, 1/s
  float suspensionTravel = 0.2f;               ///< m either way from rest
  float maxSuspensionForce = 4.0f;             ///< per wheel, in multiples of the car's weight
  float frictionSlip = 1.8f;                   ///< tyre friction coefficient (1 = road car, 3 = racing)
  float rollInfluence = 0.1f;                  ///< 0..1; how much side forces roll the body (lower = steadier)
  float maxSteerAngle = 0.6f;                  ///< front wheels, rad
  float steerSpeed = 2.5f;                     ///< rad/s at which the front wheels turn toward the target
  DriveWheels drive = DriveWheels::Rear;
  // Engine and brakes
  float maxDriveForce = 6000.0f;               ///< N at the contact patches, all driven wheels together
  float enginePower = 90000.0f;                ///< W; the drive force is capped at power / speed; 0 = force only
  float topSpeedKmh = 180.0f;                  ///< drive fades out over the last 3 % before this
  float reverseTopSpeedKmh = 30.0f;            ///< km/h
  float reverseDriveShare = 1.0f;              ///< reverse gear's share of the drive force, 0..1
  float engineBraking = 0.0f;                  ///< m/s² of drag in gear with the throttle let go
  float brakeForce = 12000.0f;                 ///< N, all wheels together, at full brake
  float handbrakeForce = 8000.0f;              ///< N, rear wheels together
  float rollingResistance = 0.015f;            ///< share of the weight that holds back a rolling car
  float airDragShare = 0.5f;                   ///< share of the drive force that air drag takes at top speed, 0..1
  float holdSpeedKmh = 3.0f;                   ///< below this with no drive the car is held still (brakes + slope)
  // Gearbox and revs
  std::vector<float> gearRatios{0.2f, 0.45f, 0.7f, 1.0f, 1.25f};  ///< each gear's redline speed / top speed, rising
  float reverseGearRatio = 1.0f;               ///< reverse redline speed / reverse top speed
  float idleRpm = 800.0f;                      ///< rev/min
  float redlineRpm = 6500.0f;                  ///< rev/min
  float rpmRise = 0.2f;                        ///< fastest rise of the revs, redlines per second
  float rpmFall = 2.0f;                        ///< fastest fall of the revs, redlines per second
  bool canSleep = true;                        ///< a parked car may fall asleep; any drive or steering wakes it
};

/// What the driver does, kept until the next SetVehicleInput. Read at the start of every Step.
struct VehicleInput {
  float throttle = 0.0f;      ///< -1..1; negative drives backwards
  float brake = 0.0f;         ///< 0..1; wins over the throttle
  bool handbrake = false;     ///< locks the rear wheels
  float steer = 0.0f;         ///< -1..1; positive turns right
  float fuelInput = 1.0f;     ///< 0..1; scales the drive, 0 = no drive
  bool engineRunning = true;  ///< false: no drive, revs fall to 0
};

/// Measured after the last Step.
struct VehicleState {
  float forwardSpeedKmh = 0.0f;     ///< signed speed along the car's forward axis, km/h
  float speedKmh = 0.0f;            ///< absolute speed, km/h; both come from the chassis' movement over the step
  float engineRpm = 0.0f;           ///< rev/min; idle..redline while the engine runs
  int gear = 1;                     ///< -1 reverse, 1..n forward
  float steerAngle = 0.0f;          ///< front wheel angle, rad, positive right
  int wheelsOnGround = 0;
  bool allWheelsOnGround = false;
  bool held = false;                ///< parked: brakes and slope hold are on
  float impactKmh = 0.0f;           ///< speed the chassis' contacts took out of it in the step (a hit), km/h
  std::array<Pose, 4> wheels{};     ///< wheel centres and rotations (axle along local x), world
  BodyId chassis;
};

}  // namespace curb::physics
