/*
 * Tests world-space boxes against one camera's view volume and writes a flag for each. The frustum
 * is built once from the sanitised camera, then its far plane is swapped per box, so layers can
 * end at different distances.
 */
#include "platform/render/Visibility.h"

#include <algorithm>
#include <array>

#include "platform/render/CameraMath.h"
#include "platform/render/Frustum.h"

namespace curb {

// With a far clip of 500, a layer distance of 80 at scale 2 gives 160, and at scale 10 stops at
// 500. A layer without its own distance starts from the far clip, so scale 0.5 still shortens it
// to 250.
float LayerDrawDistance(const CameraView& camera, int layer, float distanceScale) {
  float far = camera.farClip;
  float d = (layer >= 0 && layer < kRenderLayers) ? camera.layerCullDistances[layer] : 0.0f;
  if (d <= 0) d = far;
  return std::min(d * std::max(distanceScale, 0.0f), far);
}

void ComputeVisibility(const CameraView& rawCamera, float rawAspect, std::span<const CullBox> boxes,
                       std::vector<uint8_t>& visible, float distanceScale) {
  const CameraView camera = SanitisedCamera(rawCamera);
  const float aspect = SanitisedAspect(rawAspect);
  Frustum frustum = Frustum::FromMatrix(ProjectionMatrix(camera, aspect) * ViewMatrix(camera));

  // The far side differs per layer: a plane facing back at the camera at the layer's distance.
  const glm::vec3 fwd = Forward(camera);
  // The plane keeps points whose depth along fwd, measured from the camera, is at most dist.
  const float base = glm::dot(fwd, camera.position);
  std::array<Plane, kRenderLayers + 1> farPlanes;
  for (int l = 0; l <= kRenderLayers; ++l) {
    float dist = LayerDrawDistance(camera, l < kRenderLayers ? l : -1, distanceScale);
    farPlanes[l] = {-fwd, base + dist};
  }

  visible.resize(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const CullBox& b = boxes[i];
    // A negative layer turns into a huge unsigned value, so one comparison sends every
    // out-of-range layer to the extra last slot.
    unsigned slot = static_cast<unsigned>(b.layer) < unsigned(kRenderLayers) ? unsigned(b.layer) : unsigned(kRenderLayers);
    frustum.planes[Frustum::Far] = farPlanes[slot];
    visible[i] = frustum.Intersects(b.box) ? 1 : 0;
  }
}

}  // namespace curb
