/*
 * Checks when a kept shadow map can be used again and which casters have to be drawn into it.
 * Street holds draw items with their boxes, a light and a camera; its Plan fits the view the frame
 * wants and hands everything to the cache. The cache remembers earlier calls, so each Plan stands
 * for one frame and the order of calls matters. Most tests first plan kStillFrames + 2 times so
 * that the casters count as still, then change one thing and look at the returned step.
 */
#include <gtest/gtest.h>

#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShadowCache.h"

namespace curb {
namespace {

// A row of still boxes and one car-sized box, under a sun fitted to a camera at `eye`.
struct Street {
  std::vector<DrawItem> items;
  std::vector<CullBox> boxes;
  glm::vec3 light{-0.4f, -0.8f, -0.45f};
  CameraView camera;

  Street() {
    // Five columns 8 apart and four rows 10 apart: i = 7 gives x = 2 * 8 - 16 = 0 and z = -10 - 5
    // = -15. A centre at height 2 puts the boxes of size 4 on the ground.
    for (int i = 0; i < 20; ++i) Add(glm::vec3(float(i % 5) * 8 - 16, 2, -float(i / 5) * 10 - 5), glm::vec3(4));
    Add(glm::vec3(0, 0.7f, -3), glm::vec3(2, 1.4f, 4));  // the car, last
    camera.position = {0, 2, 5};
  }
  // Items and boxes are matched by index, so each change to one list needs the same change in the
  // other. The size is the full extent, since the unit box runs from -0.5 to 0.5.
  void Add(glm::vec3 at, glm::vec3 size) {
    DrawItem item;
    item.model = glm::scale(glm::translate(glm::mat4(1), at), size);
    items.push_back(item);
    boxes.push_back({Aabb::Transformed({glm::vec3(-0.5f), glm::vec3(0.5f)}, item.model)});
  }
  void MoveCar(glm::vec3 by) {
    // The translation goes on the left so that it moves the car in world units. On the right it
    // would be scaled by the car's size, and 0.05 along z would become 0.2. It moves the last
    // item, which is the car only while nothing has been added after it.
    items.back().model = glm::translate(glm::mat4(1), by) * items.back().model;
    boxes.back().box = Aabb::Transformed({glm::vec3(-0.5f), glm::vec3(0.5f)}, items.back().model);
  }
  const ShadowCacheStep& Plan(ShadowCache& cache) {
    // The view test repeats this call to get its expected view, so the arguments must stay the
    // same in both places.
    const ShadowView wanted = FitShadowView(camera, 16.0f / 9.0f, light, 45, 1024);
    return cache.Plan(wanted, light, 1024, items, boxes);
  }
};

// This is a sum, which equals the number of marked items only while the entries are 0 or 1.
size_t Count(const std::vector<uint8_t>& mask) { return size_t(std::accumulate(mask.begin(), mask.end(), 0)); }

TEST(ShadowCache, DrawsStillCastersOnceAndOnlyTheMovingOnesEachFrame) {
  Street s;
  ShadowCache cache;
  const ShadowCacheStep& first = s.Plan(cache);
  EXPECT_TRUE(first.redraw);
  // The margin lies on both sides. With a divisor of 8 it would be 128 texels each, giving a map
  // of 1280.
  EXPECT_EQ(first.mapSize, 1024 + 2 * 1024 / ShadowCache::kMarginDivisor) << "a margin at the same texel size";
  EXPECT_EQ(Count(first.moving), s.items.size()) << "nothing has stood still long enough yet";

  // Everything rests; the car drives off once the kept map holds the rest.
  int redraws = 0;
  for (int f = 0; f < ShadowCache::kStillFrames + 2; ++f) redraws += s.Plan(cache).redraw;
  EXPECT_EQ(redraws, 1) << "drawn again once, when the casters came to rest";
  s.MoveCar({0, 0, -0.05f});
  // The car has to be taken out of the kept map, which costs one full redraw. After that it is
  // drawn on top, and the frames below need none.
  const ShadowCacheStep& moved = s.Plan(cache);
  EXPECT_TRUE(moved.redraw) << "the car was in the kept map";
  for (int f = 0; f < 5; ++f) {
    s.MoveCar({0, 0, -0.05f});
    const ShadowCacheStep& step = s.Plan(cache);
    EXPECT_FALSE(step.redraw) << f;
    EXPECT_EQ(Count(step.moving), 1u) << "the car alone each frame";
    EXPECT_TRUE(step.moving.back());
    // The rectangle holds its lower corner in x and y and its upper corner in z and w, so this
    // says that it is not empty.
    EXPECT_TRUE(step.restore.z > step.restore.x && step.restore.w > step.restore.y) << "last frame's car is drawn over";
    EXPECT_LT(Count(step.restoreCasters), s.items.size() - 1) << "only the still casters around it";
    // Less than a fiftieth of the map's area may be restored for one car.
    EXPECT_LT((step.restore.z - step.restore.x) * (step.restore.w - step.restore.y), step.mapSize * step.mapSize / 50);
  }
}

TEST(ShadowCache, TheKeptViewHoldsOnlyWhileTheCameraStaysInsideItsMarginUnderTheSameSun) {
  const struct {
    const char* what;
    glm::vec3 cameraMove;
    glm::vec3 newLight;
    bool redraw;
  } cases[] = {
      {"camera a metre on", {0, 0, -1}, {-0.4f, -0.8f, -0.45f}, false},
      {"camera 60 m on", {0, 0, -60}, {-0.4f, -0.8f, -0.45f}, true},
      {"the sun turns", {0, 0, 0}, {0.4f, -0.8f, -0.45f}, true},
  };
  for (const auto& c : cases) {
    Street s;
    ShadowCache cache;
    for (int f = 0; f < ShadowCache::kStillFrames + 2; ++f) s.Plan(cache);
    // The view is copied, so it can be compared after the next Plan.
    const ShadowView before = s.Plan(cache).view;
    s.camera.position += c.cameraMove;
    s.light = c.newLight;
    const ShadowCacheStep& step = s.Plan(cache);
    EXPECT_EQ(step.redraw, c.redraw) << c.what;
    const ShadowView wanted = FitShadowView(s.camera, 16.0f / 9.0f, s.light, 45, 1024);
    EXPECT_EQ(step.view.center, wanted.center) << c.what << ": shadows fade out around the frame's own view";
    EXPECT_EQ(step.view.radius, wanted.radius) << c.what;
    if (!c.redraw) {
      // The kept map must be read with the projection it was drawn with, even though the centre
      // and radius follow the camera.
      EXPECT_EQ(step.view.viewProjection, before.viewProjection) << c.what;
    }
    // Whatever the map, a point the frame covers lands on the same texel grid as in the frame's own map.
    const glm::vec3 p = wanted.center + glm::vec3(3.3f, 0, -7.1f);
    // Clip coordinates from -1 to 1 become texels: 0.25 turns into 0.625, which is texel 640 of
    // 1024.
    const glm::vec2 inFrame = (glm::vec2(wanted.viewProjection * glm::vec4(p, 1)) * 0.5f + 0.5f) * 1024.0f;
    const glm::vec2 inKept = (glm::vec2(step.view.viewProjection * glm::vec4(p, 1)) * 0.5f + 0.5f) * float(step.mapSize);
    const glm::vec2 shift = inKept - inFrame;
    // The two maps may differ by whole texels only. A shift of 128.01 passes and 128.4 fails; a
    // fraction would make shadow edges jump whenever the map is replaced.
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << c.what;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << c.what;
  }
}

// A view that leaves the kept one every frame draws no more than the frame needs; once it holds,
// the whole kept map is drawn and kept.
TEST(ShadowCache, AViewMovingPastTheMarginEveryFrameDrawsOnlyTheFramesCasters) {
  Street s;
  // These boxes spread from x -120 to 90 and z -90 to -210, so that a map with its margin takes in
  // more casters than the frame alone.
  for (int i = 0; i < 40; ++i) s.Add(glm::vec3(float(i % 8) * 30 - 120, 2, -float(i / 8) * 30 - 90), glm::vec3(4));
  ShadowCache cache;
  for (int f = 0; f < ShadowCache::kStillFrames + 2; ++f) s.Plan(cache);
  size_t full = 0;
  for (int f = 0; f < 3; ++f) {
    s.camera.position.z -= 40;
    const ShadowCacheStep& step = s.Plan(cache);
    ASSERT_TRUE(step.redraw) << f;
    // The first jump follows a view that had held, so the whole kept map is still drawn. Its count
    // is the measure for the later jumps.
    if (f == 0) full = Count(step.still);
    if (f > 0) {
      EXPECT_LT(Count(step.still), full) << f << ": the frame's casters alone";
    }
  }
  const ShadowCacheStep& settled = s.Plan(cache);
  EXPECT_TRUE(settled.redraw) << "the view holds again: the whole kept map";
  EXPECT_FALSE(s.Plan(cache).redraw);
}

TEST(ShadowCache, ACasterOfTheMapThatGoesRedrawsItANewOneIsDrawnOnTop) {
  Street s;
  ShadowCache cache;
  for (int f = 0; f < ShadowCache::kStillFrames + 2; ++f) s.Plan(cache);
  s.items[3].castsShadow = false;
  // The item stays in the list but its shadow is in the kept map, so only a redraw can remove it.
  // One is enough, as the next plan shows.
  EXPECT_TRUE(s.Plan(cache).redraw);
  EXPECT_FALSE(s.Plan(cache).redraw);
  // A new item in front of the others shifts every index after it: they still count as in the map.
  s.items.insert(s.items.begin(), s.items[5]);
  s.boxes.insert(s.boxes.begin(), s.boxes[5]);
  // Moves the copy 2 along x, so its matrix differs from that of the box it was copied from. Its
  // box is then computed again to match.
  s.items.front().model[3].x += 2;
  s.boxes.front().box = Aabb::Transformed({glm::vec3(-0.5f), glm::vec3(0.5f)}, s.items.front().model);
  const ShadowCacheStep& added = s.Plan(cache);
  EXPECT_FALSE(added.redraw);
  // The new item has not yet rested long enough to join the map, so it counts as moving although
  // it stands still.
  EXPECT_EQ(Count(added.moving), 1u);
  EXPECT_TRUE(added.moving.front());
  s.items.erase(s.items.begin() + 10);
  s.boxes.erase(s.boxes.begin() + 10);
  EXPECT_TRUE(s.Plan(cache).redraw) << "a caster of the map went";
  // Nothing in the scene changes between the last plan and the next, so the redraw comes from
  // Reset dropping the kept map.
  cache.Reset();
  EXPECT_TRUE(s.Plan(cache).redraw);
}

}  // namespace
}  // namespace curb
