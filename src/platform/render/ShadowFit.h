#pragma once
// Where the sun's shadow map looks: an orthographic box around the part of the view nearer than
// the shadow distance, stable while the camera turns (fixed size, snapped to whole texels).

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/FrameDesc.h"

namespace curb {

struct ShadowView {
  glm::mat4 viewProjection{1.0f};  ///< world to the shadow map's clip space
  glm::vec3 center{0, 0, 0};       ///< world centre of the covered sphere
  float radius = 0;                ///< metres
  float texelSize = 0;             ///< metres per shadow-map texel
};

/// Metres above the covered sphere from which casters still throw shadows into it.
constexpr float kShadowCasterReach = 80;

/// `lightDir` is the direction the light travels; `distance` metres along the view are covered.
ShadowView FitShadowView(const CameraView& camera, float aspect, glm::vec3 lightDir, float distance, int mapSize);

}  // namespace curb
