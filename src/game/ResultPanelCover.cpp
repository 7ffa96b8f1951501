/*
 * Hides the listed boxes whenever its own object becomes shown, passing over null and already
 * hidden ones; hiding that object again restores nothing.
 */
#include "game/ResultPanelCover.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace curb {

void ResultPanelCover::OnShownChanged(bool shown) {
  if (!shown) return;
  for (GameObject* box : Boxes)
    if (box && box->shown()) box->SetShown(false);
}

void ResultPanelCover::Register(ComponentRegistry& registry) {
  registry.Register<ResultPanelCover>("ResultPanelCover").Field("Boxes", &ResultPanelCover::Boxes);
}

}  // namespace curb
