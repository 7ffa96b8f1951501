/*
 * Binds the members of a car record to the field names used for them in scene data; the strings
 * must keep matching that data.
 */
#include "menu/CarScript.h"

namespace curb {

void CarScript::Describe(RecordFields<CarScript>& f) {
  f.Field("CarName", &CarScript::CarName)
      .Field("CarIndex", &CarScript::CarIndex)
      .Field("CarPrice", &CarScript::CarPrice)
      .Field("IsUnlock", &CarScript::IsUnlock)
      .Field("CarAcceleration", &CarScript::CarAcceleration)
      .Field("CarHorsePower", &CarScript::CarHorsePower)
      .Field("CarRoadGrip", &CarScript::CarRoadGrip)
      .Field("CarHandling", &CarScript::CarHandling);
}

}  // namespace curb
