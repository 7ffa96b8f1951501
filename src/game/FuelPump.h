#pragma once
// A fuel station's forecourt: a trigger volume beside the pumps. The player's car that stops in it
// (its middle inside the volume, at a standstill for a moment) is filled up, a share of the tank each
// physics step, until the tank is full; a car that drives through gets nothing. It adds to the OUT OF
// FUEL panel's Refuel, which stays as it is, and changes nothing else of the car.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class VehicleController;

class FuelPump : public Component {
 public:
  float stoppedKmh = 1.0f;   ///< at or below this the car stands at the pump
  float waitSeconds = 0.5f;  ///< standing this long starts the fill
  float fillPerSecond = 40;  ///< tank units a second (a full tank is 100)

  void OnTriggerContinue(GameObject& other) override;
  void OnTriggerEnd(GameObject& other) override;
  /// Whether the pump is filling a car now.
  bool filling() const { return filling_; }

  static void Register(ComponentRegistry& registry);

 private:
  bool Inside(const GameObject& car) const;
  float stood_ = 0;
  bool filling_ = false;
};

}  // namespace curb
