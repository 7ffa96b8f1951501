/*
 * Turns the list of named layer limits into one table indexed by layer and hands it to the camera
 * on the same object in a single call. Without a camera it logs an error and leaves before reading
 * the list.
 */
#include "game/LimitRenderDistance.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"

namespace curb {

void LimitRenderDistance::OnCreate() {
  SelfCamera = gameObject().GetComponent<Camera>();
  if (!SelfCamera) {
    Log::Error("LimitRenderDistance was not attached to a camera!");
    return;
  }
  // The braces zero every slot, so a layer the list does not name is passed on as 0.
  std::array<float, Camera::kLayerCount> distances{};
  for (const LayerRenderLimitData& entry : RenderLimitData) {
    const int layer = Layers::NameToLayer(entry.LayerName);
    // An unknown name would index outside the table.
    if (layer < 0 || layer >= Camera::kLayerCount) {
      Log::Warning("LimitRenderDistance: " + gameObject().path() + " names no layer \"" + entry.LayerName +
                   "\"; that entry is skipped");
      continue;
    }
    distances[static_cast<size_t>(layer)] = entry.RenderDistance;
  }
  SelfCamera->SetLayerCullDistances(distances);
}

void LimitRenderDistance::Register(ComponentRegistry& registry) {
  registry.Register<LimitRenderDistance>("LimitRenderDistance")
      .Field("RenderLimitData", &LimitRenderDistance::RenderLimitData);
}

}  // namespace curb
