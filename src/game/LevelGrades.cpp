/*
 * Registers a level's grade thresholds under fixed string names, so that the values Parking() and
 * Stunt() bundle into grading bars can be filled in as named fields.
 */
#include "game/LevelGrades.h"

#include "platform/scene/ComponentRegistry.h"

namespace curb {

void LevelGrades::Register(ComponentRegistry& registry) {
  registry.Register<LevelGrades>("LevelGrades")
      .Field("threeStarTimeLeft", &LevelGrades::threeStarTimeLeft)
      .Field("twoStarTimeLeft", &LevelGrades::twoStarTimeLeft)
      .Field("threeStarPrecision", &LevelGrades::threeStarPrecision)
      .Field("twoStarPrecision", &LevelGrades::twoStarPrecision)
      .Field("par", &LevelGrades::par)
      .Field("twoStarTime", &LevelGrades::twoStarTime);
}

}  // namespace curb
