#pragma once
// Axis-aligned bounding box in world space, the unit of visibility tests.

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace curb {

struct Aabb {
  glm::vec3 min{0, 0, 0};
  glm::vec3 max{0, 0, 0};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }

  /// The box around `local` after `model` (tight for rotations, exact for translation and scale).
  static Aabb Transformed(const Aabb& local, const glm::mat4& model);
};

inline Aabb Aabb::Transformed(const Aabb& local, const glm::mat4& m) {
  glm::vec3 c = local.center();
  glm::vec3 e = local.extents();
  glm::vec3 wc = glm::vec3(m[3]) + glm::vec3(m[0]) * c.x + glm::vec3(m[1]) * c.y + glm::vec3(m[2]) * c.z;
  glm::vec3 we = glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y + glm::abs(glm::vec3(m[2])) * e.z;
  return {wc - we, wc + we};
}

}  // namespace curb
