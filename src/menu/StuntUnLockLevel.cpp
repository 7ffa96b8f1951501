/*
 * Turns a level number into the saved keys for that stunt level's unlock, completion and best
 * stars, through overrides of the base class's key functions.
 */
#include "menu/StuntUnLockLevel.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

std::string StuntUnLockLevel::Key(int level) const { return keys::StuntLevelUnLock(level); }
std::string StuntUnLockLevel::CompletedKey(int level) const { return keys::StuntLevelCompleted(level); }
std::string StuntUnLockLevel::BestStarsKey(int level) const { return keys::StuntLevelBestStars(level); }

void StuntUnLockLevel::Register(ComponentRegistry& registry) {
  // LevelButton is inherited, but is bound through this class.
  registry.Register<StuntUnLockLevel>("StuntUnLockLevel").Field("LevelButton", &StuntUnLockLevel::LevelButton);
}

}  // namespace curb
