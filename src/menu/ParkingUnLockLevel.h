#pragma once
// The level buttons of the parking panel, unlocked by the "LevelUnLock" keys.

#include "menu/LevelUnLockButtons.h"

namespace curb {

class ComponentRegistry;

class ParkingUnLockLevel : public LevelUnLockButtons {
 public:
  static void Register(ComponentRegistry& registry);

 protected:
  std::string Key(int level) const override;
  std::string CompletedKey(int level) const override;
  std::string BestStarsKey(int level) const override;
};

}  // namespace curb
