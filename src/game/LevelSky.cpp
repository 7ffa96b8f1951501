/*
 * Chooses between a level's own sky and its mode's; a null level gets the mode's.
 */
#include "game/LevelSky.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace curb {

const SkyMaterial& LevelSky::For(const GameObject* level, const SkyMaterial& modeSky) {
  const LevelSky* own = level ? level->GetComponent<LevelSky>() : nullptr;
  // Hands back a reference, so the component or modeSky must outlive its use.
  return own ? own->sky : modeSky;
}

void LevelSky::Register(ComponentRegistry& registry) { registry.Register<LevelSky>("LevelSky").Field("sky", &LevelSky::sky); }

}  // namespace curb
