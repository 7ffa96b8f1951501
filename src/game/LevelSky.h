#pragma once
// A level's own sky: on a level object, it takes the place of its mode's sky when the level is set up,
// so the courses of one mode can be played at different times of the evening.

#include "platform/scene/Component.h"
#include "platform/scene/RenderSettings.h"

namespace curb {

class ComponentRegistry;

class LevelSky : public Component {
 public:
  SkyMaterial sky;

  /// The sky a level on `level` is played under, given its mode's: the level's own when it has one.
  static const SkyMaterial& For(const GameObject* level, const SkyMaterial& modeSky);

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
