#pragma once
// A player car: the raycast vehicle of the physics world, its tuning set per car in the scene, its
// driver inputs, and the fuel values the game reads and writes. It moves its object (and the wheel
// objects) to where the physics puts the car after every step.

#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/VehicleDef.h"
#include "platform/scene/Component.h"

namespace curb {

class RigidBody;

class VehicleController : public Component, public SteppedBody {
 public:
  /// The car the controls drive: set by a vehicle when it starts.
  static VehicleController* current;
  /// The vehicle's own record of the player's car, with its speed and body.
  static VehicleController* activePlayer;
  /// Mobile control scheme for every car: 0 on-screen arrows, 1 tilt, 2 steering wheel.
  static int controlScheme;

  // Tuning, per car (defaults: a 1200 kg hatchback).
  float mass = 1200.0f;             ///< kg
  float enginePower = 90000.0f;     ///< W
  float maxDriveForce = 6000.0f;    ///< N
  float topSpeedKmh = 180.0f;
  float brakeForce = 12000.0f;      ///< N
  float grip = 1.8f;                ///< tyre friction coefficient
  float maxSteerAngle = 0.6f;       ///< rad
  glm::vec3 chassisHalfExtents{0.9f, 0.45f, 2.1f};  ///< m
  float wheelRadius = 0.34f;        ///< m
  float wheelBase = 2.6f;           ///< m between the axles
  float track = 1.6f;               ///< m between left and right wheels
  float rollInfluence = 0.1f;       ///< 0..1; how far side forces lean the body
  float centerOfMassHeight = -0.25f;  ///< m, in the chassis frame; lower is steadier
  float steerSpeed = 2.5f;          ///< rad/s at which the front wheels turn toward the target
  float suspensionStiffness = 30.0f;  ///< spring force per kg per m
  float suspensionDamping = 3.5f;   ///< damper force per kg per m/s
  int driveWheels = 1;              ///< 0 front, 1 rear, 2 all four
  std::vector<GameObject*> wheels;  ///< wheel visuals: front left, front right, rear left, rear right

  // Driver inputs.
  float throttleInput = 0.0f;  ///< −1..1
  float brakeInput = 0.0f;     ///< 0..1
  float steerInput = 0.0f;     ///< −1..1, positive right
  bool handbrake = false;

  // Fuel.
  bool fuelConsumption = false;
  /// The level's fuel step, run every physics step while fuelConsumption is on; set with the switch
  /// by whoever sets up the level, so the vehicle knows no game rule of its own.
  std::function<void(VehicleController&)> fuelStep;
  float fuelLevel = 100.0f;
  float tankCapacity = 100.0f;
  float fuelInput = 1.0f;      ///< 0..1, scales the drive
  bool engineRunning = true;
  /// Tank units per second at 10000 rpm; each car's data sets its own (about five minutes of
  /// mixed driving on a tank of 100).
  static constexpr float kDefaultFuelRate = 1.0f;
  float fuelConsumptionRate = kDefaultFuelRate;

  /// The speed the car reports until its next physics step: for tools and tests that check the speed
  /// rules at exact values.
  void ReportSpeed(float kmh) { speed_ = kmh; }
  float engineRpm() const { return rpm_; }
  float speedKmh() const { return speed_; }
  float forwardSpeedKmh() const { return forwardSpeed_; }
  int gear() const { return gear_; }
  /// The physics body of the car (the RigidBody on the car's object).
  RigidBody* body() const;
  physics::VehicleId id() const { return id_; }
  /// The physics description of this car at `pose`, from the tuning above.
  physics::VehicleDef Def(const physics::Pose& pose) const;
  /// Wheels touching the ground after the last step.
  int wheelsOnGround() const { return wheelsOnGround_; }

  ~VehicleController() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnShownChanged(bool shown) override;
  void OnDestroy() override;
  /// After the physics step: read the car's state and move the objects.
  void AfterPhysicsStep() override;
  /// Where the car, turned to `rotation`, sits clear above whatever lies under its footprint near
  /// `at` (its own body left out): x and z of `at`, y with the lowest point of the wheels a little above
  /// the highest surface found. Nothing found: `at` itself.
  glm::vec3 ClearSpotAbove(glm::vec3 at, glm::quat rotation) const;
  /// The object was moved by game code (a reset, a respawn): move the car there.
  void Teleport(glm::vec3 position, glm::quat rotation, bool keepVelocity);

 private:
  void Create();
  void Remove();
  physics::VehicleId id_;
  float rpm_ = 0, speed_ = 0, forwardSpeed_ = 0;
  int gear_ = 1;
  int wheelsOnGround_ = 0;
};

}  // namespace curb
