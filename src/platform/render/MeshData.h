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
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
};

MeshData BuildMesh(MeshKind kind);
/// Model-space bounds of a built-in mesh (the unit box; the plane is flat in y).
Aabb MeshBounds(MeshKind kind);

}  // namespace curb
