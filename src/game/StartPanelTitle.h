#pragma once
// The start panel's line: the name of the level being played ("Level 6 - Roof Deck"), read from the
// level's LevelTitle once the controller has set the level up. Free drive and unnamed levels keep
// "Get ready!".

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class StartPanelTitle : public Component {
 public:
  UiText* Text = nullptr;

  void OnStart() override;
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
