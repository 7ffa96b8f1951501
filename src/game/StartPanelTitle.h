#pragma once
// The start panel's line: the name of the level being played ("Level 6 - Roof Deck"), read from the
// level's LevelTitle once the controller has set the level up, set smaller when it is too long for
// the panel at the line's own size. Free drive and unnamed levels keep "Get ready!".

#include <string>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class StartPanelTitle : public Component {
 public:
  UiText* Text = nullptr;

  /// The panel's line holds this many characters at the size it was laid out with.
  static constexpr int kFitChars = 23;

  void OnStart() override;
  /// The font size for `caption` on a line laid out at `size`: smaller in step with a longer caption.
  static float FittedSize(const std::string& caption, float size);
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
