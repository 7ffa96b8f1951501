#pragma once
// Visible items grouped into instanced draws: one batch per (blended, texture, mesh), so the work
// follows the number of distinct looks, not the number of items. Batches sharing a texture lie next
// to each other, so a GL with multi-draw submits each such run as one draw call.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/FrameDesc.h"

namespace curb {

/// Per-instance data exactly as the GPU reads it.
struct InstanceData {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 extra;  ///< xy: uv scale, z: brake glow, w: world uv tile (metres; 0 = the mesh's own uvs)
};

constexpr int kNoTexture = -1;
constexpr int kPlaceholderTexture = -2;  ///< an item named a texture that does not exist

struct DrawBatch {
  MeshKind mesh = MeshKind::Box;
  int texture = kNoTexture;  ///< a texture id, kNoTexture or kPlaceholderTexture
  bool blended = false;      ///< colour alpha below 1: drawn after every opaque batch
  uint32_t first = 0;        ///< first instance in BatchList::instances
  uint32_t count = 0;
};

struct BatchList {
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;  ///< opaque first, then blended; each sorted by texture, then mesh
};

struct BatchOptions {
  int textureCount = 0;    ///< ids 0..textureCount-1 exist
  bool shadowPass = false; ///< group by mesh only and leave out blended items
  int meshCount = int(MeshKind::Count);  ///< meshes 0..meshCount-1 exist; others draw as boxes
};

/// Fills `out` with the items whose `include` entry is non-zero; within a batch items keep their order.
void BuildBatches(std::span<const DrawItem> items, std::span<const uint8_t> include, const BatchOptions& options,
                  BatchList& out);

/// Runs of batches with the same blending and texture: the draw calls of a pass drawn with multi-draw.
int CountDrawRuns(const BatchList& list);

}  // namespace curb
