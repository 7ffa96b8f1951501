#pragma once
// Which boxes a camera sees: inside its view volume and nearer than their layer's cull distance.
// Pure CPU work shared by the null and the GL renderer, so a headless run sees what a window would.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Aabb.h"
#include "platform/render/FrameDesc.h"

namespace curb {

struct CullBox {
  Aabb box;       ///< world space
  int layer = 0;  ///< 0..31; any other value is drawn to the far clip
};

/// How far a layer is drawn, metres along the view direction: the layer's cull distance (its far clip
/// when 0) times `distanceScale`, never beyond the far clip.
float LayerDrawDistance(const CameraView& camera, int layer, float distanceScale = 1.0f);

/// visible[i] = 1 when boxes[i] is seen by `camera` at `aspect` (width / height), else 0.
/// `distanceScale` stretches every layer's distance (the graphics quality's draw distance).
/// Unusable camera values are replaced as SanitisedCamera does.
void ComputeVisibility(const CameraView& camera, float aspect, std::span<const CullBox> boxes,
                       std::vector<uint8_t>& visible, float distanceScale = 1.0f);

}  // namespace curb
