#pragma once
// Visible items grouped into instanced draws: one batch per (blended, texture, mesh), so the work
// follows the number of distinct looks, not the number of items. Batches sharing a texture lie next
// to each other, so a GL with multi-draw submits each such run as one draw call.
//
// Given the items' world boxes and the eye, the 3D pass is ordered for the depth test: standing items
// first, nearest first within a batch, then what lies flat on the ground (roads, grass, markings),
// which the rest mostly hides; blended items come last, farthest first so they blend over each other.
// Pixels a nearer item already covers are then never shaded, which on a software rasteriser is a
// third of the 3D pass.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/render/FrameDesc.h"
#include "platform/render/Visibility.h"

namespace curb {

/// Per-instance data exactly as the GPU reads it.
struct InstanceData {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 extra;  ///< xy: uv scale, z: brake glow, w: world uv tile (metres; 0 = the mesh's own uvs)
};

constexpr int kNoTexture = -1;
constexpr int kFlatLevels = 1 << 14;  ///< DrawBatch::level stays below this
constexpr int kPlaceholderTexture = -2;  ///< an item named a texture that does not exist

struct DrawBatch {
  MeshKind mesh = MeshKind::Box;
  int texture = kNoTexture;  ///< a texture id, kNoTexture or kPlaceholderTexture
  bool blended = false;      ///< colour alpha below 1: drawn after every opaque batch
  bool flat = false;         ///< lies flat (ground, road, marking): drawn after standing opaque batches
  /// With BatchOptions::nearestBatchFirst, a flat batch's height (its items' top, in millimetres from
  /// a metre below y = 0); flat batches draw from the highest level down. 0 otherwise.
  uint16_t level = 0;
  uint32_t first = 0;        ///< first instance in BatchList::instances
  uint32_t count = 0;
};

struct BatchList {
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;  ///< standing opaque, flat opaque, then blended; each sorted by texture, then mesh
                                   ///< (standing ones by their nearest item with BatchOptions::nearestBatchFirst)
};

struct BatchOptions {
  int textureCount = 0;    ///< ids 0..textureCount-1 exist
  bool shadowPass = false; ///< group by mesh only and leave out blended items
  int meshCount = int(MeshKind::Count);  ///< meshes 0..meshCount-1 exist; others draw as boxes
  std::span<const CullBox> boxes;  ///< world boxes of the items; empty: no depth order (items keep theirs)
  glm::vec3 eye{0, 0, 0};          ///< where distances for the depth order are measured from
  /// With the boxes: standing opaque batches nearest item first, not by texture, so a big occluder
  /// of a late texture hides what stands behind it before that is shaded (a software rasteriser
  /// shades what passes the depth test: a seventh less work for the city at Medium). It costs a
  /// GPU's multi-draws their runs, so only a software rasteriser asks for it.
  /// It also splits flat batches by height and draws them from the top down: layers on the ground
  /// (grass, a road slab on it, the markings on that) then hide each other before the lower one is
  /// shaded, where the ground, nearest under the eye, would be drawn first and every layer over it
  /// shaded too.
  bool nearestBatchFirst = false;
};

/// Whether a world box lies flat on the ground: far lower than it is long or wide.
bool LiesFlat(const Aabb& box);

/// Fills `out` with the items whose `include` entry is non-zero. With `options.boxes`, items are in
/// depth order (see above); without, they keep their order within a batch.
void BuildBatches(std::span<const DrawItem> items, std::span<const uint8_t> include, const BatchOptions& options,
                  BatchList& out);

/// Runs of batches with the same blending and texture: the draw calls of a pass drawn with multi-draw.
int CountDrawRuns(const BatchList& list);

}  // namespace curb
