#pragma once
// The level buttons of a level panel: a button is usable exactly when its level's unlock key reads 1,
// and level 0 is unlocked whenever the panel is created. The buttons are set once per creation; the
// menu scene is loaded afresh after every level, so they always show the saved state. Locked buttons
// are greyed and carry the "lock" sprite.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class UiButton;

class LevelUnLockButtons : public Component {
 public:
  std::vector<UiButton*> LevelButton;  ///< entry i is the button of level i

  void OnCreate() override;
  void OnStart() override;

  static constexpr const char* kLockedSprite = "lock";
  static constexpr glm::vec4 kLockedColor{0.32f, 0.34f, 0.38f, 1.0f};

 protected:
  /// The unlock key of level n ("LevelUnLock" + n, ...).
  virtual std::string Key(int level) const = 0;
};

}  // namespace curb
