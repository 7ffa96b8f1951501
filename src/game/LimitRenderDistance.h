#pragma once
// On a camera: gives each named render layer its own drawing distance, once, when created, so small
// props on far layers are not drawn. Layers without an entry keep 0, the camera's far clip.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

class Camera;
class ComponentRegistry;

/// One layer's drawing distance.
struct LayerRenderLimitData {
  std::string LayerName;         ///< a render layer's name
  float RenderDistance = 200.0f;  ///< world units
  static void Describe(RecordFields<LayerRenderLimitData>& f) {
    f.Field("LayerName", &LayerRenderLimitData::LayerName)
        .Field("RenderDistance", &LayerRenderLimitData::RenderDistance);
  }
};

class LimitRenderDistance : public Component {
 public:
  std::vector<LayerRenderLimitData> RenderLimitData;  ///< in list order; a later entry for a layer wins

  void OnCreate() override;
  Camera* selfCamera() const { return SelfCamera; }

  static void Register(ComponentRegistry& registry);

 private:
  Camera* SelfCamera = nullptr;
};

}  // namespace curb
