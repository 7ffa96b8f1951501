#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawBatches.h"

namespace curb {
namespace {

// The x position doubles as a label: it ends up in model[3].x of the instance, where the tests
// read it back to see which item landed where. An alpha below 1 is what makes an item blended.
DrawItem Item(MeshKind mesh, int texture, float x, float alpha = 1, bool shadow = true) {
  DrawItem item;
  item.mesh = mesh;
  item.texture = texture;
  item.model = glm::translate(glm::mat4(1), glm::vec3(x, 0, 0));
  item.color = {1, 1, 1, alpha};
  item.castsShadow = shadow;
  return item;
}

TEST(DrawBatches, OneBatchPerLookWithOpaqueFirstAndOrderKept) {
  std::vector<DrawItem> items;
  for (int i = 0; i < 300; ++i) {
    items.push_back(Item(MeshKind::Box, -1, float(i)));
    items.push_back(Item(MeshKind::Sphere, 0, float(i)));
    items.push_back(Item(MeshKind::Box, 1, float(i), i % 2 ? 0.5f : 1.0f));
  }
  items.push_back(Item(MeshKind::Box, 7, 0));  // a texture that does not exist
  // One flag per item, in the same order; a 0 leaves the item out.
  std::vector<uint8_t> all(items.size(), 1);
  BatchList out;
  // With 2 textures, ids 0 and 1 are valid and 7 is not, so the last item goes to the placeholder
  // batch.
  BuildBatches(items, all, {2, false}, out);

  struct Expected {
    MeshKind mesh;
    int texture;
    bool blended;
    uint32_t count;
  };
  // Sorted by texture, then mesh, so the batches of one texture follow each other.
  const Expected expected[] = {
      {MeshKind::Box, kPlaceholderTexture, false, 1}, {MeshKind::Box, kNoTexture, false, 300},
      {MeshKind::Sphere, 0, false, 300},             {MeshKind::Box, 1, false, 150},
      {MeshKind::Box, 1, true, 150},
  };
  ASSERT_EQ(out.batches.size(), std::size(expected));
  uint32_t first = 0;
  for (size_t b = 0; b < out.batches.size(); ++b) {
    EXPECT_EQ(out.batches[b].mesh, expected[b].mesh) << b;
    EXPECT_EQ(out.batches[b].texture, expected[b].texture) << b;
    EXPECT_EQ(out.batches[b].blended, expected[b].blended) << b;
    EXPECT_EQ(out.batches[b].count, expected[b].count) << b;
    // The batches must tile the instance array without gaps: they start at 0, 1, 301, 601 and 751,
    // and the last one ends at 901, the number of items.
    EXPECT_EQ(out.batches[b].first, first) << b;
    first += out.batches[b].count;
  }
  EXPECT_EQ(out.instances.size(), items.size());
  // The spheres went in with rising x, so a strictly rising x inside their batch shows that items
  // of one look keep their order.
  const DrawBatch& spheres = out.batches[2];
  for (uint32_t i = 1; i < spheres.count; ++i) {
    EXPECT_LT(out.instances[spheres.first + i - 1].model[3].x, out.instances[spheres.first + i].model[3].x);
  }
}

TEST(DrawBatches, LeavesOutExcludedItemsAndTheShadowPassGroupsByMeshOnly) {
  std::vector<DrawItem> items = {Item(MeshKind::Box, -1, 0),       Item(MeshKind::Box, 0, 1),
                                 Item(MeshKind::Box, 0, 2, 0.5f), Item(MeshKind::Wheel, -1, 3, 1, false),
                                 Item(MeshKind::Ramp, -1, 4),      Item(MeshKind::Box, -1, 5)};
  // The five items let in have five different looks, so the scene gets five batches. The shadow
  // pass drops the half-transparent box and the wheel that casts none, which leaves two boxes and
  // a ramp.
  std::vector<uint8_t> include = {1, 1, 1, 1, 1, 0};
  BatchList scene, shadow;
  BuildBatches(items, include, {1, false}, scene);
  BuildBatches(items, include, {1, true}, shadow);
  EXPECT_EQ(scene.instances.size(), 5u);
  EXPECT_EQ(scene.batches.size(), 5u);
  ASSERT_EQ(shadow.batches.size(), 2u) << "boxes of both textures together; no blended, no non-caster";
  EXPECT_EQ(shadow.batches[0].mesh, MeshKind::Box);
  EXPECT_EQ(shadow.batches[0].count, 2u);
  EXPECT_EQ(shadow.batches[1].mesh, MeshKind::Ramp);
}

// Textures 0, 1, 0 take two runs and not three, because sorting brings both uses of texture 0
// together.
TEST(DrawBatches, EachRunOfOneTextureAndBlendingIsOneDraw) {
  const struct {
    std::vector<DrawItem> items;
    int runs;
  } cases[] = {
      {{}, 0},
      {{Item(MeshKind::Box, -1, 0), Item(MeshKind::Sphere, -1, 1), Item(MeshKind::Ramp, -1, 2)}, 1},
      {{Item(MeshKind::Box, 0, 0), Item(MeshKind::Sphere, 1, 1), Item(MeshKind::Ramp, 0, 2)}, 2},
      {{Item(MeshKind::Box, 0, 0), Item(MeshKind::Box, 0, 1, 0.5f), Item(MeshKind::Sphere, 0, 2, 0.5f)}, 2},
      {{Item(MeshKind::Box, -1, 0), Item(MeshKind::Box, 9, 1), Item(MeshKind::Box, 0, 2)}, 3},  // 9: placeholder
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> all(c.items.size(), 1);
    BatchList out;
    BuildBatches(c.items, all, {2, false}, out);
    EXPECT_EQ(CountDrawRuns(out), c.runs) << c.items.size() << " items";
    // The same list is filled again, so BuildBatches has to replace what the first call left in
    // it. No items means no draw at all, hence "at most one".
    BuildBatches(c.items, all, {2, true}, out);
    EXPECT_LE(CountDrawRuns(out), 1) << "the shadow pass binds no texture";
  }
}

// With the world boxes, standing items come nearest first, flat ground after them, blended items
// farthest first: what the depth test needs to skip hidden pixels and to blend in order.
TEST(DrawBatches, DepthOrderPutsNearFirstGroundAfterAndBlendedFarFirst) {
  DrawItem ground = Item(MeshKind::Plane, 0, 0);
  // Reaches 100 m to each side of the origin, so the eye at x = 0 is right above it.
  ground.model = glm::scale(glm::mat4(1), glm::vec3(200, 1, 200));
  std::vector<DrawItem> items = {Item(MeshKind::Box, 0, 30), ground, Item(MeshKind::Box, 0, 5),
                                 Item(MeshKind::Box, 0, 12), Item(MeshKind::Box, 0, 8, 0.5f),
                                 Item(MeshKind::Box, 0, 20, 0.5f)};
  std::vector<CullBox> boxes;
  // Boxes match items by index. Each starts as a footprint without height, which would count as
  // flat ground if the loop below did not raise the standing ones.
  for (const DrawItem& item : items) boxes.push_back({Aabb::Transformed({{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}, item.model)});
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].mesh == MeshKind::Box) boxes[i].box.max.y += 1;  // standing: a metre tall
  }
  std::vector<uint8_t> all(items.size(), 1);
  BatchList out;
  BuildBatches(items, all, {1, false, int(MeshKind::Count), boxes, glm::vec3(0, 1, 0)}, out);

  ASSERT_EQ(out.batches.size(), 3u);
  EXPECT_FALSE(out.batches[0].flat);
  EXPECT_TRUE(out.batches[1].flat) << "the ground after what stands on it, though the eye is above it";
  EXPECT_TRUE(out.batches[2].blended);
  std::vector<float> xs;
  for (const InstanceData& d : out.instances) xs.push_back(d.model[3].x);
  // Opaque boxes by distance from the eye at x = 0, then the ground, then the blended boxes with
  // 20 before 8.
  EXPECT_EQ(xs, (std::vector<float>{5, 12, 30, 0, 20, 8}));
  EXPECT_EQ(CountDrawRuns(out), 2) << "standing and flat items of one texture share a multi-draw; blending starts another";
}

// A software rasteriser orders standing batches by their nearest item, so the near occluder of a
// later texture is drawn before what it hides; ground and blended items keep their places.
TEST(DrawBatches, NearestBatchFirstOrdersStandingBatchesByTheirNearestItem) {
  DrawItem ground = Item(MeshKind::Plane, 0, 0);
  ground.model = glm::scale(glm::mat4(1), glm::vec3(200, 1, 200));
  std::vector<DrawItem> items = {Item(MeshKind::Box, 0, 40), Item(MeshKind::Box, 0, 25), ground,
                                 Item(MeshKind::Sphere, 1, 6), Item(MeshKind::Box, -1, 15),
                                 Item(MeshKind::Box, 1, 9, 0.5f)};
  std::vector<CullBox> boxes;
  for (const DrawItem& item : items) {
    Aabb box = Aabb::Transformed({{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}, item.model);
    if (item.mesh != MeshKind::Plane) box.max.y += 1;
    boxes.push_back({box});
  }
  std::vector<uint8_t> all(items.size(), 1);
  for (bool nearest : {false, true}) {
    BatchList out;
    BuildBatches(items, all, {2, false, int(MeshKind::Count), boxes, glm::vec3(0, 1, 0), nearest}, out);
    std::vector<float> firstX;
    for (const DrawBatch& b : out.batches) firstX.push_back(out.instances[b.first].model[3].x);
    // Without: untextured, texture 0, texture 1 (then the ground and the blended box). With: 6, 15, 25.
    EXPECT_EQ(firstX, nearest ? (std::vector<float>{6, 15, 25, 0, 9}) : (std::vector<float>{15, 25, 6, 0, 9})) << nearest;
    EXPECT_EQ(out.instances.size(), items.size());
  }
}

// Layers on the ground: grass, a street of the same texture a centimetre above it, a marking on the
// street. A software rasteriser draws them from the top down, so each hides the one under it before
// that is shaded; the ground, nearest under the eye, would otherwise lead its batch.
TEST(DrawBatches, NearestBatchFirstDrawsFlatLayersFromTheTopDown) {
  auto slab = [](int texture, float x, glm::vec3 size, float top) {
    DrawItem item = Item(MeshKind::Box, texture, x);
    item.model = glm::scale(glm::translate(glm::mat4(1), glm::vec3(x, top - size.y / 2, 0)), size);
    return item;
  };
  const std::vector<DrawItem> items = {slab(0, 30, {14, 0.02f, 200}, 0.01f), slab(-1, 30, {0.3f, 0.01f, 8}, 0.035f),
                                       slab(0, 0, {1500, 1, 1500}, 0), Item(MeshKind::Sphere, 0, 6)};
  std::vector<CullBox> boxes;
  for (const DrawItem& item : items) boxes.push_back({Aabb::Transformed({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, item.model)});
  std::vector<uint8_t> all(items.size(), 1);
  for (bool nearest : {false, true}) {
    BatchList out;
    BuildBatches(items, all, {1, false, int(MeshKind::Count), boxes, glm::vec3(0, 1.5f, 0), nearest}, out);
    std::vector<float> tops;  // the drawn order of the flat items, by their tops
    for (const DrawBatch& b : out.batches) {
      for (uint32_t i = b.first; b.flat && i < b.first + b.count; ++i) {
        const glm::mat4& m = out.instances[i].model;
        tops.push_back(std::round((m[3].y + m[1].y / 2) * 1000) / 1000);
      }
    }
    EXPECT_EQ(tops, nearest ? (std::vector<float>{0.035f, 0.01f, 0}) : (std::vector<float>{0.035f, 0, 0.01f})) << nearest;
    EXPECT_EQ(out.batches.size(), nearest ? 4u : 3u) << "the street and the ground share a batch unless split by height";
    for (const DrawBatch& b : out.batches) EXPECT_EQ(b.level != 0, nearest && b.flat);
  }
}

// The longer side decides: the kerb is half as high as it is wide, but 0.15 against a length of 2
// is still flat, while the car's 1.4 against 4 is not.
TEST(DrawBatches, LiesFlatOnlyWhenFarLowerThanLongOrWide) {
  const struct {
    Aabb box;
    bool flat;
  } cases[] = {
      {{{0, 0, 0}, {10, 0.02f, 4}}, true},     // a road piece
      {{{0, 0, 0}, {2, 0.15f, 0.3f}}, true},   // a kerb
      {{{0, 0, 0}, {4, 1.4f, 2}}, false},      // a car
      {{{0, 0, 0}, {0.1f, 0.001f, 0.1f}}, true},
      {{{0, 0, 0}, {0, 0, 0}}, false},         // a point stands
  };
  for (const auto& c : cases) EXPECT_EQ(LiesFlat(c.box), c.flat) << c.box.max.x << " x " << c.box.max.y;
}

}  // namespace
}  // namespace curb
