/*
 * Sorts each frame's shadow casters into those held in a kept map and those drawn over it, without
 * drawing anything itself. Plan checks whether the kept view still covers the frame, counts how
 * long each mesh-and-place hash has stood still, then picks between a redraw and patching last
 * frame's rectangle. Each call builds on the previous one through the hash sets and movedRect_, so
 * every step has to be carried out, and the returned reference is overwritten by the next call.
 */
#include "platform/render/ShadowCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frustum.h"

namespace curb {
namespace {

// What decides an item's shadow: its mesh and place (FNV-1a over their bytes).
uint64_t ShadowHash(const DrawItem& item) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&item.mesh, sizeof item.mesh);
  mix(&item.model, sizeof item.model);
  return h;
}

bool Casts(const DrawItem& item) { return item.castsShadow && item.color.a >= 1.0f; }

bool Empty(const glm::ivec4& r) { return r.z <= r.x || r.w <= r.y; }

// An empty rectangle must not count: joining (0,0,0,0) with (100,100,120,120) would otherwise
// stretch the result to the map's corner.
glm::ivec4 Union(const glm::ivec4& a, const glm::ivec4& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

bool Overlap(const glm::ivec4& a, const glm::ivec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

}  // namespace

// With the counts cleared too, the redraw that follows finds no still casters; they are drawn as
// moving until they have rested long enough.
void ShadowCache::Reset() {
  kept_.valid = false;
  stillFor_.clear();
  inMap_.clear();
  movedRect_ = glm::ivec4(0);
  lastRedraw_ = partial_ = false;
}

glm::ivec4 ShadowCache::RectOf(const Aabb& box) const {
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 p((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y, (k & 4) ? box.max.z : box.min.z);
    const glm::vec4 clip = kept_.view.viewProjection * glm::vec4(p, 1);  // orthographic: w is 1
    const glm::vec2 t = (glm::vec2(clip) * 0.5f + 0.5f) * float(step_.mapSize);
    lo = glm::min(lo, t);
    hi = glm::max(hi, t);
  }
  const int size = step_.mapSize;
  // A box wholly off the map collapses to an empty rectangle: x from -50 to -10 clamps to 0 and 0.
  auto clampTo = [size](float v) { return int(std::clamp(v, 0.0f, float(size))); };
  return {clampTo(std::floor(lo.x) - 1), clampTo(std::floor(lo.y) - 1), clampTo(std::ceil(hi.x) + 1),
          clampTo(std::ceil(hi.y) + 1)};
}

const ShadowCacheStep& ShadowCache::Plan(const ShadowView& wanted, glm::vec3 lightDir, int mapSize,
                                         std::span<const DrawItem> items, std::span<const CullBox> boxes) {
  const size_t n = std::min(items.size(), boxes.size());
  const glm::vec3 dir = glm::normalize(lightDir);
  const float texel = wanted.texelSize;
  const int margin = std::max(mapSize / kMarginDivisor, 1);
  const float slack = float(margin) * texel;
  const glm::mat4 lightView = LightView(dir);
  // The frame's centre snapped as FitShadowView snaps it, so both maps share one texel grid.
  glm::vec3 c = glm::vec3(lightView * glm::vec4(wanted.center, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;

  step_.redraw = false;
  step_.restore = glm::ivec4(0);
  const float reach = slack * 1.0001f;  // the same texel count, whatever the rounding
  const bool holds = kept_.valid && kept_.mapSize == mapSize && kept_.texel == texel && kept_.radius == wanted.radius &&
                     glm::all(glm::equal(kept_.dir, dir)) && std::fabs(c.x - kept_.lightCenter.x) <= reach &&
                     std::fabs(c.y - kept_.lightCenter.y) <= reach && std::fabs(c.z - kept_.lightCenter.z) <= reach;
  if (!holds) {
    kept_ = {true, dir, texel, mapSize, c, wanted.radius, {}};
    // Slack widens the box without changing the texel size: at mapSize 1024 the fitted box is 1024
    // texels wide and gains 128 per side, matching the 1280-texel map set below.
    const float half = wanted.radius + texel + slack;
    const glm::mat4 proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half,
                                      -c.z - wanted.radius - kShadowCasterReach - slack, -c.z + wanted.radius + slack);
    kept_.view = {proj * lightView, wanted.center, wanted.radius, texel};
    step_.redraw = true;
  }
  step_.mapSize = mapSize + 2 * margin;
  step_.view = kept_.view;
  step_.view.center = wanted.center;  // the frame's own fade
  step_.view.radius = wanted.radius;

  // Which items kept their place, and whether every caster in the kept map still stands where it was drawn.
  hashes_.resize(n);
  still_.resize(n);
  stillForNext_.clear();
  casting_.clear();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t h = ShadowHash(items[i]);
    const auto it = stillFor_.find(h);
    // Reads the old counts and writes the new ones, so two items with the same hash share one
    // count instead of advancing it twice. The cap keeps a long rest from wrapping to 0.
    const uint16_t frames = it == stillFor_.end() ? 0 : uint16_t(std::min<int>(it->second + 1, 0xffff));
    hashes_[i] = h;
    still_[i] = frames;
    stillForNext_[h] = frames;
    if (Casts(items[i])) casting_.insert(h);
  }
  stillFor_.swap(stillForNext_);
  for (uint64_t h : inMap_) {
    if (!casting_.count(h)) {
      step_.redraw = true;  // a caster of the kept map moved, went or stopped casting
      break;
    }
  }
  auto inMap = [&](size_t i) { return inMap_.count(hashes_[i]) > 0; };

  const Frustum keptBox = Frustum::FromMatrix(kept_.view.viewProjection);
  const Frustum frameBox = Frustum::FromMatrix(wanted.viewProjection);
  if (partial_) step_.redraw = true;
  if (!step_.redraw) {
    // Enough casters have come to rest outside the kept map to be worth drawing it again.
    size_t rested = 0;
    for (size_t i = 0; i < n; ++i) {
      rested += still_[i] >= kStillFrames && Casts(items[i]) && !inMap(i) && frameBox.Intersects(boxes[i].box);
    }
    // Until then they are drawn as moving. With 200 casters in the map it takes 26 rested ones,
    // with 40 it takes 9.
    step_.redraw = rested > std::max<size_t>(8, inMap_.size() / 8);
  }

  step_.still.assign(n, 0);
  step_.restoreCasters.assign(n, 0);
  step_.moving.assign(n, 0);
  if (step_.redraw) {
    // Only a lost view right after another redraw narrows the map to the frame's box; a redraw for
    // a moved caster fills the whole kept box.
    partial_ = lastRedraw_ && !holds;
    const Frustum& box = partial_ ? frameBox : keptBox;
    inMap_.clear();
    for (size_t i = 0; i < n; ++i) {
      step_.still[i] = still_[i] >= kStillFrames && Casts(items[i]) && box.Intersects(boxes[i].box);
      if (step_.still[i]) inMap_.insert(hashes_[i]);
    }
  } else if (!Empty(movedRect_)) {
    // The kept view is unchanged on this path, so last frame's rectangle still names the same
    // texels.
    step_.restore = movedRect_;
    for (size_t i = 0; i < n; ++i) {
      step_.restoreCasters[i] = Casts(items[i]) && inMap(i) && Overlap(RectOf(boxes[i].box), movedRect_);
    }
  }
  lastRedraw_ = step_.redraw;
  movedRect_ = glm::ivec4(0);
  for (size_t i = 0; i < n; ++i) {
    // Tested after inMap_ is refilled, so a caster just drawn as still is not drawn again here.
    if (!Casts(items[i]) || inMap(i) || !frameBox.Intersects(boxes[i].box)) continue;
    step_.moving[i] = 1;
    movedRect_ = Union(movedRect_, RectOf(boxes[i].box));
  }
  return step_;
}

}  // namespace curb
