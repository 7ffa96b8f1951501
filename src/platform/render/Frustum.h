#pragma once
// A convex view volume as six planes, tested against world boxes.

#include <array>
#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Aabb.h"

namespace curb {

/// Points p with dot(normal, p) + d >= 0 are on the inner side.
struct Plane {
  glm::vec3 normal{0, 1, 0};
  float d = 0;
  float Distance(const glm::vec3& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + d; }
};

class Frustum {
 public:
  enum Side { Left, Right, Bottom, Top, Near, Far, SideCount };

  /// The volume a view-projection matrix maps into clip space (OpenGL depth range).
  static Frustum FromMatrix(const glm::mat4& viewProjection);

  /// False only when the box lies wholly outside one plane (conservative near the corners).
  bool Intersects(const Aabb& box) const;
  /// The same test with the box as centre and half extents.
  bool Intersects(const glm::vec3& center, const glm::vec3& extents) const;

  std::array<Plane, SideCount> planes;
};

inline bool Frustum::Intersects(const glm::vec3& c, const glm::vec3& e) const {
  for (const Plane& p : planes) {
    float r = std::abs(p.normal.x) * e.x + std::abs(p.normal.y) * e.y + std::abs(p.normal.z) * e.z;
    if (p.Distance(c) + r < 0) return false;
  }
  return true;
}

inline bool Frustum::Intersects(const Aabb& box) const { return Intersects(box.center(), box.extents()); }

}  // namespace curb
