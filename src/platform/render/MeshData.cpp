#include "platform/render/MeshData.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace curb {
namespace {

constexpr glm::vec3 kPlain{1, 1, 1};
constexpr glm::vec3 kHub{2.6f, 2.6f, 2.7f};        // light metal on a dark tyre colour
constexpr glm::vec3 kHubWall{1.6f, 1.6f, 1.65f};

// Adds a triangle wound so that its face agrees with the vertex normals; degenerate ones are dropped.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const auto& va = m.vertices[a];
  const auto& vb = m.vertices[b];
  const auto& vc = m.vertices[c];
  glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  if (glm::dot(face, face) < 1e-14f) return;
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad from its lower-left corner `origin` spanned by `right` and `up` (as seen from outside).
// Texture rows run top to bottom, so v = 0 is the top edge.
void AddQuad(MeshData& m, glm::vec3 origin, glm::vec3 right, glm::vec3 up, glm::vec3 normal) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  const glm::vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& c : corner) {
    m.vertices.push_back({origin + right * c.x + up * c.y, normal, {c.x, 1 - c.y}, kPlain});
  }
  AddTriangle(m, base, base + 1, base + 2);
  AddTriangle(m, base, base + 2, base + 3);
}

MeshData Box() {
  // Side faces keep "up" up so facades stand upright; the top reads like the ground plane.
  MeshData m;
  const float h = 0.5f;
  struct Face { glm::vec3 normal, right, up; };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Face& f : faces) {
    glm::vec3 origin = (f.normal - f.right - f.up) * h;
    AddQuad(m, origin, f.right, f.up, f.normal);
  }
  return m;
}

MeshData Ramp() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});                        // bottom
  AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});                           // tall back
  AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 1, 1}, glm::normalize(glm::vec3(0, 1, -1)));  // slope, up the ramp
  for (float x : {-h, h}) {
    glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{x, -h, -h}, n, {0, 0}, kPlain});
    m.vertices.push_back({{x, -h, h}, n, {1, 0}, kPlain});
    m.vertices.push_back({{x, h, h}, n, {1, 1}, kPlain});
    AddTriangle(m, base, base + 1, base + 2);
  }
  return m;
}

// One ring of a shape turned about an axis: where it sits along the axis, its radius, and the
// normal in (along axis, outward) terms. Consecutive rings form a band; repeat a ring with a new
// normal or tint for a hard edge.
struct Ring {
  float axial;
  float radius;
  glm::vec2 normal;
  glm::vec3 tint = kPlain;
};

MeshData Lathe(const std::vector<Ring>& rings, glm::vec3 axis, glm::vec3 u, glm::vec3 v, int segments) {
  MeshData m;
  const int cols = segments + 1;  // the seam is doubled so texture coordinates wrap cleanly
  for (size_t r = 0; r < rings.size(); ++r) {
    glm::vec2 n = glm::normalize(rings[r].normal);
    for (int s = 0; s < cols; ++s) {
      float phi = glm::two_pi<float>() * s / segments;
      glm::vec3 out = u * std::cos(phi) + v * std::sin(phi);
      m.vertices.push_back({axis * rings[r].axial + out * rings[r].radius, glm::normalize(axis * n.x + out * n.y),
                            {float(s) / segments, float(r) / float(rings.size() - 1)}, rings[r].tint});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = static_cast<uint32_t>(r * cols + s), b = a + 1;
      uint32_t c = static_cast<uint32_t>((r + 1) * cols + s), d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
  return m;
}

MeshData Cylinder() {
  const float h = 0.5f, r = 0.5f;
  std::vector<Ring> rings = {{h, 0, {1, 0}},  {h, r, {1, 0}},   {h, r, {0, 1}},
                             {-h, r, {0, 1}}, {-h, r, {-1, 0}}, {-h, 0, {-1, 0}}};
  return Lathe(rings, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 32);
}

MeshData Sphere() {
  std::vector<Ring> rings;
  const int stacks = 16;
  for (int i = 0; i <= stacks; ++i) {
    float t = glm::pi<float>() * i / stacks;
    rings.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  return Lathe(rings, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 32);
}

MeshData Wheel() {
  // Tyre with chamfered shoulders and a recessed light hub on both faces.
  const float d = 0.70710678f;
  std::vector<Ring> rings;
  for (float side : {1.0f, -1.0f}) {
    std::vector<Ring> half = {
        {0.46f, 0.00f, {1, 0}, kHub},     {0.46f, 0.28f, {1, 0}, kHub},
        {0.46f, 0.28f, {0, -1}, kHubWall}, {0.50f, 0.31f, {0, -1}, kHubWall},
        {0.50f, 0.31f, {1, 0}},            {0.50f, 0.44f, {1, 0}},
        {0.50f, 0.44f, {d, d}},            {0.42f, 0.50f, {d, d}},
        {0.42f, 0.50f, {0, 1}},
    };
    if (side < 0) {
      for (auto it = half.rbegin(); it != half.rend(); ++it) {
        rings.push_back({-it->axial, it->radius, {-it->normal.x, it->normal.y}, it->tint});
      }
    } else {
      rings.insert(rings.end(), half.begin(), half.end());
    }
  }
  return Lathe(rings, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 28);
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, 0.5f}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData BuildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Ramp: return Ramp();
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Plane: return Plane();
    case MeshKind::Wheel: return Wheel();
    default: return Box();
  }
}

Aabb MeshBounds(MeshKind kind) {
  if (kind == MeshKind::Plane) return {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}};
  return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
}

Aabb MeshBounds(const MeshData& data) {
  if (data.vertices.empty()) return MeshBounds(MeshKind::Box);
  Aabb box{data.vertices[0].position, data.vertices[0].position};
  for (const MeshVertex& v : data.vertices) {
    box.min = glm::min(box.min, v.position);
    box.max = glm::max(box.max, v.position);
  }
  return box;
}

}  // namespace curb
