#pragma once
// One car of the garage, as the designer enters it in the scene. Its name is also its saved key:
// non-zero once the car has been bought. A car priced 0 is always owned.

#include <string>

#include "platform/scene/FieldCodec.h"

namespace curb {

struct CarScript {
  std::string CarName;        ///< display name and saved key; distinct across cars
  int CarIndex = 0;           ///< the car's number as entered; the garage does not read it
  int CarPrice = 0;           ///< coins; 0 = free
  bool IsUnlock = false;      ///< owned; rebuilt from the price and the store when the garage is created
  float CarAcceleration = 0;  ///< rating bars, 0..1
  float CarHorsePower = 0;
  float CarRoadGrip = 0;
  float CarHandling = 0;

  static void Describe(RecordFields<CarScript>& f);
};

}  // namespace curb
