#pragma once
// Internal: replaces unusable vehicle values (non-finite, out of range, unordered gears) with the
// defaults, one log line each, so a bad car file still gives a drivable car.

#include "platform/physics/VehicleDef.h"

namespace curb::physics {

VehicleDef CheckVehicleDef(const VehicleDef& def);
VehicleInput CheckVehicleInput(const VehicleInput& input);

}  // namespace curb::physics
