#pragma once
// The level buttons of a level panel: a button is usable exactly when its level's unlock key reads 1,
// and level 0 is unlocked whenever the panel is created. The buttons are set once per creation; the
// menu scene is loaded afresh after every level, so they always show the saved state.
//
// Each button shows one of three marks: locked (greyed, the "lock" sprite; pressed by key or pointer
// it says which level opens it), open (as the scene has it), or completed (its "Mark" child shown,
// from the level's completed key). A completed level's "Result" child shows its best grade: of its three
// star pictures ("Star0".."Star2") as many are full as the level's best-stars key says.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class UiButton;

enum class LevelMark { Locked, Open, Completed };

class LevelUnLockButtons : public Component {
 public:
  std::vector<UiButton*> LevelButton;  ///< entry i is the button of level i

  void OnCreate() override;
  void OnStart() override;

  /// The mark button i shows (Locked before the panel has started).
  LevelMark Mark(int level) const;
  /// The best grade button i shows, 0 to 3 stars (0: none shown).
  int Stars(int level) const;

  static constexpr const char* kLockedSprite = "lock";
  static constexpr glm::vec4 kLockedColor{0.32f, 0.34f, 0.38f, 1.0f};
  /// The child of a level button shown once its level has been completed.
  static constexpr const char* kMarkChild = "Mark";
  /// The child of a level button that shows its best result, and its star pictures' name stem.
  static constexpr const char* kResultChild = "Result";
  static constexpr const char* kStarChild = "Star";
  static constexpr const char* kStarFull = "star_full";
  static constexpr const char* kStarEmpty = "star_empty";

 protected:
  /// The unlock key of level n ("LevelUnLock" + n, ...).
  virtual std::string Key(int level) const = 0;
  /// The completed key of level n ("LevelCompleted" + n, ...).
  virtual std::string CompletedKey(int level) const = 0;
  /// The best-stars key of level n ("LevelBestStars" + n, ...).
  virtual std::string BestStarsKey(int level) const = 0;

 private:
  std::vector<LevelMark> marks_;
  std::vector<int> stars_;
};

}  // namespace curb
