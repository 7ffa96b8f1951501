/*
 * Refreshes whichever of the two widgets is set, showing zero without an active car.
 */
#include "platform/vehicle/Speedometer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

void Speedometer::OnUpdate() {
  const float kmh = VehicleController::activePlayer ? VehicleController::activePlayer->speedKmh() : 0.0f;
  if (speedText) speedText->text = std::to_string(std::lround(kmh)) + " km/h";
  // The floor of 1 prevents division by zero; 120 of 240 km/h fills half.
  if (gauge) gauge->fillAmount = std::clamp(kmh / std::max(gaugeMaxKmh, 1.0f), 0.0f, 1.0f);
}

}  // namespace curb
