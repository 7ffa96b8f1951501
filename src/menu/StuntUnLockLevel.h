#pragma once
// The level buttons of the stunt panel, unlocked by the "StuntLevelUnLock" keys.

#include "menu/LevelUnLockButtons.h"

namespace curb {

class ComponentRegistry;

class StuntUnLockLevel : public LevelUnLockButtons {
 public:
  static void Register(ComponentRegistry& registry);

 protected:
  std::string Key(int level) const override;
  std::string CompletedKey(int level) const override;
  std::string BestStarsKey(int level) const override;
};

}  // namespace curb
