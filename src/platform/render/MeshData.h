#pragma once
// The built-in meshes as CPU data: flat-shaded boxes and wedges, smooth round shapes, each with
// normals, texture coordinates and a per-vertex tint (the wheel's light hub).

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Aabb.h"
#include "platform/render/FrameDesc.h"

namespace curb {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  ///< unit
  glm::vec2 uv;
  glm::vec3 tint;    ///< multiplies the item colour (1 = the colour as given)
  float paint = 1;   ///< 1: the item colour applies; 0: the tint alone (glass, tyres, lights of a model)
  float glow = 0;    ///< light of its own, times the tint (head lights)
  float brake = 0;   ///< light of its own while the item's brake glow is on (tail lights)
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
};

MeshData BuildMesh(MeshKind kind);
/// Model-space bounds of a built-in mesh (the unit box; the plane is flat in y).
Aabb MeshBounds(MeshKind kind);
/// Bounds of any vertex list (empty data: the unit box).
Aabb MeshBounds(const MeshData& data);

}  // namespace curb
