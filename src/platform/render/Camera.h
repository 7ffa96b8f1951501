#pragma once
// A camera on a scene object: it looks down the object's −z with its +y up. Each of the 32 render
// layers may have its own cull distance, beyond which things on that layer are not drawn.

#include <array>
#include <cstddef>

#include "platform/scene/Component.h"

namespace curb {

class Camera : public Component {
 public:
  static constexpr int kLayerCount = 32;

  float nearClip = 0.3f;       ///< m
  float farClip = 1000.0f;     ///< m
  float fieldOfView = 60.0f;   ///< vertical, degrees
  /// Per-layer drawing distance, m; 0 leaves that layer at farClip.
  std::array<float, kLayerCount> layerCullDistances{};
  int depth = 0;               ///< cameras draw in increasing depth

  /// Replaces the whole per-layer table.
  void SetLayerCullDistances(const std::array<float, kLayerCount>& distances) { layerCullDistances = distances; }
  /// How far a layer is drawn, m: its cull distance, never beyond farClip; farClip where the distance
  /// is 0 or the layer is out of range.
  float LayerDrawDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return farClip;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    return d > 0.0f && d < farClip ? d : farClip;
  }
};

}  // namespace curb
