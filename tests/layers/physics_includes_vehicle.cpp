// Physics reaching the vehicle built on it.
#include "platform/vehicle/VehicleController.h"
