#include "platform/render/DrawBatches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <glm/geometric.hpp>

namespace curb {
namespace {

struct Key {
  bool blended;
  bool flat;
  MeshKind mesh;
  int texture;
  uint16_t level;  // DrawBatch::level, below 2^14
  uint64_t Packed() const {
    return (blended ? 1ull << 63 : 0ull) | (flat ? 1ull << 62 : 0ull) | (uint64_t(level) << 48) |
           (uint64_t(uint32_t(texture + 2)) << 16) | uint64_t(mesh);
  }
};

// The top of a flat item in millimetres from a metre below y = 0 (ground layers lie within a few
// centimetres of each other); higher ones share the highest level.
uint16_t FlatLevel(const Aabb& box) {
  const float mm = std::round((box.max.y + 1.0f) * 1000.0f);
  return mm >= 0 && mm <= float(kFlatLevels - 1) ? uint16_t(mm) : mm > 0 ? uint16_t(kFlatLevels - 1) : uint16_t(0);
}

Key KeyOf(const DrawItem& item, size_t index, const BatchOptions& o) {
  MeshKind mesh = int(item.mesh) < o.meshCount ? item.mesh : MeshKind::Box;
  if (o.shadowPass) return {false, false, mesh, kNoTexture, 0};
  int tex = item.texture;
  if (tex < 0) tex = kNoTexture;
  else if (tex >= o.textureCount) tex = kPlaceholderTexture;
  const bool blended = item.color.a < 1.0f;
  const bool flat = !blended && index < o.boxes.size() && LiesFlat(o.boxes[index].box);
  const uint16_t level = flat && o.nearestBatchFirst ? FlatLevel(o.boxes[index].box) : 0;
  return {blended, flat, mesh, tex, level};
}

// Squared distance from the eye to the nearest point of the box (0 inside it), as bits that sort like
// the distance: non-negative floats order as their bit patterns do.
uint32_t DistanceBits(const Aabb& box, glm::vec3 eye) {
  const glm::vec3 d = glm::max(glm::max(box.min - eye, eye - box.max), glm::vec3(0));
  float d2 = glm::dot(d, d);
  if (!(d2 >= 0)) d2 = 0;  // NaN boxes sort first rather than anywhere
  uint32_t bits;
  std::memcpy(&bits, &d2, sizeof bits);
  return bits;
}

}  // namespace

bool LiesFlat(const Aabb& box) {
  const glm::vec3 size = box.max - box.min;
  return size.y < 0.1f * std::max(size.x, size.z);
}

void BuildBatches(std::span<const DrawItem> items, std::span<const uint8_t> include, const BatchOptions& options,
                  BatchList& out) {
  out.instances.clear();
  out.batches.clear();
  thread_local std::unordered_map<uint64_t, uint32_t> slotOf;
  thread_local std::vector<uint32_t> itemSlot;
  thread_local std::vector<uint32_t> order;
  slotOf.clear();
  itemSlot.assign(items.size(), UINT32_MAX);

  // Pass 1: find each item's batch and count them. Neighbouring items usually share one.
  uint64_t lastKey = UINT64_MAX;
  uint32_t lastSlot = 0;
  const size_t n = std::min(items.size(), include.size());
  for (size_t i = 0; i < n; ++i) {
    if (!include[i]) continue;
    if (options.shadowPass && (items[i].color.a < 1.0f || !items[i].castsShadow)) continue;
    Key key = KeyOf(items[i], i, options);
    uint64_t packed = key.Packed();
    if (packed != lastKey) {
      auto [it, added] = slotOf.try_emplace(packed, uint32_t(out.batches.size()));
      if (added) out.batches.push_back({key.mesh, key.texture, key.blended, key.flat, key.level, 0, 0});
      lastKey = packed;
      lastSlot = it->second;
    }
    itemSlot[i] = lastSlot;
    ++out.batches[lastSlot].count;
  }

  // Order batches, then give each its range of instances.
  order.resize(out.batches.size());
  for (uint32_t b = 0; b < order.size(); ++b) order[b] = b;
  auto packedOf = [&](uint32_t b) {
    const DrawBatch& d = out.batches[b];
    return Key{d.blended, d.flat, d.mesh, d.texture, d.level}.Packed();
  };
  if (options.nearestBatchFirst && options.boxes.size() >= n) {
    thread_local std::vector<uint32_t> nearest;
    nearest.assign(out.batches.size(), UINT32_MAX);
    for (size_t i = 0; i < n; ++i) {
      if (itemSlot[i] != UINT32_MAX) nearest[itemSlot[i]] = std::min(nearest[itemSlot[i]], DistanceBits(options.boxes[i].box, options.eye));
    }
    auto standing = [&](uint32_t b) { return !out.batches[b].blended && !out.batches[b].flat; };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const uint64_t ka = packedOf(a) >> 62, kb = packedOf(b) >> 62;  // standing, flat, blended
      if (ka != kb) return ka < kb;
      if (standing(a) && nearest[a] != nearest[b]) return nearest[a] < nearest[b];
      if (out.batches[a].level != out.batches[b].level) return out.batches[a].level > out.batches[b].level;
      return packedOf(a) < packedOf(b);
    });
  } else {
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return packedOf(a) < packedOf(b); });
  }
  std::vector<DrawBatch> sorted(out.batches.size());
  std::vector<uint32_t> newSlot(out.batches.size());
  uint32_t first = 0;
  for (uint32_t k = 0; k < order.size(); ++k) {
    sorted[k] = out.batches[order[k]];
    sorted[k].first = first;
    first += sorted[k].count;
    newSlot[order[k]] = k;
  }
  out.batches.swap(sorted);

  // Pass 2: write the instances in place, in depth order when the boxes are known.
  out.instances.resize(first);
  auto write = [&](uint32_t at, const DrawItem& item) {
    out.instances[at] = {item.model, item.color, glm::vec4(item.uvScale, item.brakeGlow, item.worldUvTile)};
  };
  if (options.boxes.size() >= n) {
    // (batch, distance, item) packed so one sort puts each batch's items nearest first.
    thread_local std::vector<std::pair<uint64_t, uint32_t>> byDepth;
    byDepth.clear();
    for (size_t i = 0; i < n; ++i) {
      if (itemSlot[i] == UINT32_MAX) continue;
      const uint32_t slot = newSlot[itemSlot[i]];
      uint32_t dist = DistanceBits(options.boxes[i].box, options.eye);
      if (out.batches[slot].blended) dist = ~dist;  // farthest first
      byDepth.push_back({uint64_t(slot) << 32 | dist, uint32_t(i)});
    }
    std::sort(byDepth.begin(), byDepth.end());
    for (size_t k = 0; k < byDepth.size(); ++k) write(uint32_t(k), items[byDepth[k].second]);
    return;
  }
  std::vector<uint32_t> cursor(out.batches.size());
  for (size_t b = 0; b < out.batches.size(); ++b) cursor[b] = out.batches[b].first;
  for (size_t i = 0; i < n; ++i) {
    if (itemSlot[i] == UINT32_MAX) continue;
    write(cursor[newSlot[itemSlot[i]]]++, items[i]);
  }
}

int CountDrawRuns(const BatchList& list) {
  int runs = 0;
  for (size_t b = 0; b < list.batches.size(); ++b) {
    const DrawBatch& d = list.batches[b];
    if (b == 0 || d.texture != list.batches[b - 1].texture || d.blended != list.batches[b - 1].blended) ++runs;
  }
  return runs;
}

}  // namespace curb
