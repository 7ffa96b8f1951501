/*
 * Supplies the saved-key names for each parking level, while LevelUnLockButtons does all the
 * reading, unlocking and marking; the keys are the only thing that sets this panel apart from the
 * base class.
 */
#include "menu/ParkingUnLockLevel.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

std::string ParkingUnLockLevel::Key(int level) const { return keys::LevelUnLock(level); }
std::string ParkingUnLockLevel::CompletedKey(int level) const { return keys::LevelCompleted(level); }
std::string ParkingUnLockLevel::BestStarsKey(int level) const { return keys::LevelBestStars(level); }

void ParkingUnLockLevel::Register(ComponentRegistry& registry) {
  registry.Register<ParkingUnLockLevel>("ParkingUnLockLevel").Field("LevelButton", &ParkingUnLockLevel::LevelButton);
}

}  // namespace curb
