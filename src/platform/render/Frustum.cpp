#include "platform/render/Frustum.h"

#include <glm/geometric.hpp>

namespace curb {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Each plane is a sum or difference of the matrix's last row and one other row.
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const glm::vec4 w = row(3);
  const std::array<glm::vec4, SideCount> raw = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
  Frustum f;
  for (int i = 0; i < SideCount; ++i) {
    glm::vec3 n(raw[i]);
    float len = glm::length(n);
    float inv = len > 0 ? 1.0f / len : 0.0f;
    f.planes[i] = {n * inv, raw[i].w * inv};
  }
  return f;
}

}  // namespace curb
