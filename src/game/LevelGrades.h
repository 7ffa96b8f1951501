#pragma once
// A level's grade thresholds, on the level's own object in the gameplay scene: the parking values for a
// parking level, the par and two-star time for a stunt course. The scene generators write them from
// tools/level_grades.json, which the autopilot derives from its drives (curb_autopilot --grades).

#include "game/LevelGrade.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class LevelGrades : public Component {
 public:
  float threeStarTimeLeft = 0;
  float twoStarTimeLeft = 0;
  int threeStarPrecision = 0;
  int twoStarPrecision = 0;
  float par = 0;  ///< a stunt course's par, seconds
  float twoStarTime = 0;

  ParkingBar Parking() const { return {threeStarTimeLeft, twoStarTimeLeft, threeStarPrecision, twoStarPrecision}; }
  StuntBar Stunt() const { return {par, twoStarTime}; }

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
