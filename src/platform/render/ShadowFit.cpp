#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"

namespace curb {

ShadowView FitShadowView(const CameraView& camera, float aspect, glm::vec3 lightDir, float distance, int mapSize) {
  glm::vec3 dir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
  const float near = camera.nearClip;
  const float far = std::clamp(distance, near + 0.1f, camera.farClip);

  // The sphere around the view slice [near, far]: its radius depends only on the lens, so the map
  // keeps its size (and its texels stay put) while the camera turns.
  const float tanY = std::tan(glm::radians(camera.fovYDeg) * 0.5f);
  const float tanX = tanY * aspect;
  const float diag2 = tanX * tanX + tanY * tanY;
  // Centre on the view axis at depth z minimising the largest distance to the slice's corners.
  float z = std::min(far, 0.5f * (near + far) * (1 + diag2));
  auto cornerDist2 = [&](float depth) { return (depth - z) * (depth - z) + depth * depth * diag2; };
  float radius = std::sqrt(std::max(cornerDist2(near), cornerDist2(far)));
  glm::vec3 center = camera.position + Forward(camera) * z;

  glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);
  glm::vec3 c = glm::vec3(view * glm::vec4(center, 1));
  // One texel of margin on each side, so snapping the centre to the texel grid never cuts off a corner.
  const float texel = 2 * radius / float(std::max(mapSize - 2, 1));
  const float half = radius + texel;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // View space looks down −Z: the box spans depths −c.z − radius − reach .. −c.z + radius.
  glm::mat4 proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half,
                              -c.z - radius - kShadowCasterReach, -c.z + radius);
  return {proj * view, center, radius, texel};
}

}  // namespace curb
