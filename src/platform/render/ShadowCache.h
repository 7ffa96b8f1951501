#pragma once
// The sun's shadow map kept from frame to frame, for a software rasteriser, where drawing it costs
// the main thread its vertex work and the rasteriser a map-sized pass every frame. Almost every
// caster stands still: what stands still is drawn once, when the kept view no longer holds the
// frame's or a still caster moved; each frame only the casters that move are drawn on top, after
// the texels they covered the frame before are drawn again from the still casters around them.
//
// The kept map has the quality level's texel size and grid with a margin on every side, fitted
// around the frame's view; the frame samples it through the kept view and fades its shadows out at
// its own radius as before, so the picture is that of a map drawn each frame.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/FrameDesc.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/Visibility.h"

namespace curb {

/// What the map needs this frame. Item masks are indexed like the frame's items.
struct ShadowCacheStep {
  ShadowView view;              ///< the kept view (its matrix; centre and radius are the frame's own)
  int mapSize = 0;              ///< texels per side of the kept map
  bool redraw = false;          ///< clear the whole map and draw `still`
  std::vector<uint8_t> still;   ///< on a redraw: the still casters inside the kept view
  glm::ivec4 restore{0};        ///< texels x0, y0, x1, y1 (exclusive) to clear and draw `restoreCasters` in
  std::vector<uint8_t> restoreCasters;
  std::vector<uint8_t> moving;  ///< drawn on top every frame
};

class ShadowCache {
 public:
  /// Texels of margin per side, as a share of the quality level's map size.
  static constexpr int kMarginDivisor = 8;
  /// Frames an item must keep its place before it is drawn with the still casters.
  static constexpr int kStillFrames = 10;

  /// `wanted` is FitShadowView's answer for the frame at `mapSize`; `items` and `boxes` the frame's.
  const ShadowCacheStep& Plan(const ShadowView& wanted, glm::vec3 lightDir, int mapSize, std::span<const DrawItem> items,
                              std::span<const CullBox> boxes);
  /// Forgets the kept map (shadows off, a new quality level): the next plan redraws it.
  void Reset();

 private:
  struct Kept {
    bool valid = false;
    glm::vec3 dir{0};
    float texel = 0;
    int mapSize = 0;
    glm::vec3 lightCenter{0};  // snapped, light space
    float radius = 0;
    ShadowView view;
  };
  // The texel rectangle (x0, y0, x1, y1) a world box covers in the kept map, a texel wider each side.
  glm::ivec4 RectOf(const Aabb& box) const;

  Kept kept_;
  ShadowCacheStep step_;
  // Items are known by their mesh and place, not their index: items that come and go (a coin
  // taken, a new prop) leave the others as they were.
  std::unordered_map<uint64_t, uint16_t> stillFor_, stillForNext_;  // frames an item has kept its place
  std::unordered_set<uint64_t> inMap_;  // the casters drawn into the kept map
  std::unordered_set<uint64_t> casting_;  // this frame's casters
  std::vector<uint64_t> hashes_;        // this frame's items
  std::vector<uint16_t> still_;         // and how long each has kept its place
  glm::ivec4 movedRect_{0};          // where this frame's moving casters are drawn
  // While the view moves past the kept one every frame (turning fast, a lens that zooms with speed)
  // a redraw holds only the frame's casters, as a map drawn each frame would, and the next frame
  // whose view holds draws the whole kept map.
  bool lastRedraw_ = false;
  bool partial_ = false;
};

}  // namespace curb
