#pragma once
// On a level's result panel (complete or failed): the HUD boxes that leave the screen when the panel
// comes up, in the same frame. The panel says the time and the hearts itself, and the boxes would
// show through it or stick out past its edges. They stay away until the scene is loaded again; the
// replay viewer puts the HUD back as it found it, so they stay away under it too.

#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class ResultPanelCover : public Component {
 public:
  std::vector<GameObject*> Boxes;  ///< the countdown, the hearts, the stunt clock

  void OnShownChanged(bool shown) override;
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
