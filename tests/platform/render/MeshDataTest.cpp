/*
 * Checks the shapes that BuildMesh generates, and the box arithmetic used to place them. The
 * meshes are held against MeshBounds, against the volumes known from geometry, and against what
 * the scene expects of single shapes, such as a plane that faces up. A last test moves a box
 * through a matrix and compares the result with a value worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshData.h"

namespace curb {
namespace {

// Signed volume by the divergence theorem: positive only when every face winds outward.
float SignedVolume(const MeshData& m) {
  float v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
              c = m.vertices[m.indices[i + 2]].position;
    // A triangle and the origin span a tetrahedron of this volume, negative when the triangle
    // faces the origin. Over a closed mesh the parts outside the shape cancel out.
    v += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return v;
}

TEST(MeshData, EveryMeshIsWellFormedAndFillsItsBounds) {
  for (int k = 0; k < int(MeshKind::Count); ++k) {
    SCOPED_TRACE("mesh " + std::to_string(k));
    MeshData m = BuildMesh(MeshKind(k));
    Aabb bounds = MeshBounds(MeshKind(k));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Starts inside out, so the first vertex replaces both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (int axis = 0; axis < 3; ++axis) {
      // Compared for closeness on both sides: bounds that are merely large enough fail too.
      EXPECT_NEAR(lo[axis], bounds.min[axis], 1e-4f) << "axis " << axis;
      EXPECT_NEAR(hi[axis], bounds.max[axis], 1e-4f) << "axis " << axis;
    }
  }
}

TEST(MeshData, ClosedMeshesWindOutwardWithTheRightVolume) {
  struct Case {
    MeshKind kind;
    float volume;
    float tolerance;
  };
  const float pi = glm::pi<float>();
  // Each shape fills a cube of side 1, so the radius is 0.5. Flat triangles only come close to a
  // round shape, hence the wider tolerances there. The plane is not listed because it encloses
  // nothing.
  const Case cases[] = {
      {MeshKind::Box, 1.0f, 1e-5f},
      {MeshKind::Ramp, 0.5f, 1e-5f},
      {MeshKind::Cylinder, pi * 0.25f, 0.02f},
      {MeshKind::Sphere, 4.0f / 3.0f * pi * 0.125f, 0.02f},
      {MeshKind::Wheel, pi * 0.25f, 0.08f},  // rounded shoulders and recessed hubs take a little off
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedVolume(BuildMesh(c.kind)), c.volume, c.tolerance) << "mesh " << int(c.kind);
  }
}

TEST(MeshData, PlaneFacesUpAndTheWheelHubIsLighterThanTheTyre) {
  MeshData plane = BuildMesh(MeshKind::Plane);
  for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  MeshData wheel = BuildMesh(MeshKind::Wheel);
  // Both start at values that lose: if no vertex falls into one of the two zones, the comparison
  // at the end fails.
  float hub = 0, tread = 10;
  for (const MeshVertex& v : wheel.vertices) {
    // The axle runs along x, so the distance from it is measured in y and z.
    float r = glm::length(glm::vec2(v.position.y, v.position.z));
    if (r < 0.2f) hub = std::max(hub, v.tint.r);
    if (r > 0.49f) tread = std::min(tread, v.tint.r);
  }
  EXPECT_GT(hub, 2 * tread);
}

TEST(Aabb, TransformedBoxesEncloseTheirCorners) {
  Aabb unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  glm::mat4 m(1);
  m = glm::rotate(glm::translate(m, glm::vec3(10, 0, 0)), glm::radians(45.0f), glm::vec3(0, 1, 0));
  // The scale is applied to a point first, then the turn, then the move. A square of side 2 turned
  // by 45 degrees has its corners sqrt(2) from the centre along x and z, so x starts at 10 - 1.414
  // = 8.586.
  m = glm::scale(m, glm::vec3(2, 1, 2));
  Aabb w = Aabb::Transformed(unit, m);
  EXPECT_NEAR(w.min.x, 10 - std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(w.max.z, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(w.max.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace curb
