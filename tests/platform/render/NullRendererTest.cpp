/*
 * Checks the renderer that opens no window but still works out what one would draw: which items
 * are visible, how many batches and draw calls they need, and what each quality level changes.
 * Frames are built by hand from At and Street, rendered, and then judged by the visibility list,
 * the counters and the plan. Bad textures, items, cameras and quality levels must each end in a
 * usable substitute and a log line, not in a crash or a flood of messages.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/NullRenderer.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// The texture defaults to -1, which means untextured, so items made with the defaults share one
// look.
DrawItem At(glm::vec3 pos, MeshKind mesh = MeshKind::Box, int layer = 0, int texture = -1) {
  DrawItem item;
  item.mesh = mesh;
  item.model = glm::translate(glm::mat4(1), pos);
  item.layer = layer;
  item.texture = texture;
  return item;
}

FrameDesc Street() {
  FrameDesc f;
  f.camera.farClip = 200;
  f.camera.layerCullDistances[2] = 30;
  // Box i stands at z = -5 - 4i, the odd ones on layer 2, which is cut off at 30 m. Box 48 is at
  // 197 m, inside the far clip of 200; box 49 is at 201 m and outside both limits.
  for (int i = 0; i < 50; ++i) f.items.push_back(At({2, 0, -5.0f - 4 * i}, MeshKind::Box, i % 2 ? 2 : 0));
  for (int i = 0; i < 20; ++i) f.items.push_back(At({-2, 0, -5.0f - 4 * i}, MeshKind::Cylinder));
  f.items.push_back(At({0, 0, 30}, MeshKind::Sphere));  // behind the camera
  return f;
}

TEST(NullRenderer, WorksOutVisibilityAndTheDrawsAWindowWouldMake) {
  NullRenderer r;
  r.SetQuality(3);  // draw distance ×1: the layer distances as given
  FrameDesc f = Street();
  r.Render(f);
  ASSERT_EQ(r.visibility().size(), f.items.size());
  EXPECT_EQ(r.visibility()[0], 1);
  EXPECT_EQ(r.visibility()[49], 0) << "small prop on layer 2, 201 m away";
  EXPECT_EQ(r.visibility()[48], 1) << "layer 0 at 197 m is within the far clip";
  EXPECT_EQ(r.visibility().back(), 0);
  // 50 boxes, 20 cylinders and the sphere behind the camera: items are counted whether they are
  // seen or not.
  EXPECT_EQ(r.stats().items, 71);
  EXPECT_EQ(r.stats().batches, 2) << "boxes, cylinders";
  EXPECT_EQ(r.stats().drawCalls, 2) << "sky, and one multi-draw: boxes and cylinders share the untextured look";
  // The 25 boxes on layer 0 end at 197 m. On layer 2, boxes 1, 3 and 5 stand at 9, 17 and 25 m,
  // and the next one at 33 m is too far. The last cylinder is at 81 m.
  EXPECT_EQ(r.stats().visibleItems, 25 + 3 + 20) << "every box on layer 0, the props within 30 m, every cylinder";
}

TEST(NullRenderer, QualityChangesDrawDistanceAndShadows) {
  struct Case {
    int level;
    bool farBoxSeen;
    bool shadows;
  };
  // The box stands at 110 m on a layer cut off at 100 m, so it appears once a level stretches the
  // distances by more than a tenth.
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, true}, {3, false, true}, {4, true, true}, {5, true, true}};
  FrameDesc f;
  f.camera.farClip = 500;
  f.camera.layerCullDistances[1] = 100;
  f.items.push_back(At({0, 0, -110}, MeshKind::Box, 1));
  for (const Case& c : cases) {
    NullRenderer r;
    r.SetQuality(c.level);
    r.Render(f);
    EXPECT_EQ(r.visibility()[0] == 1, c.farBoxSeen) << "quality " << c.level;
    EXPECT_EQ(r.plan().shadows, c.shadows) << "quality " << c.level;
  }
}

TEST(NullRenderer, QualityLevelsOutsideTheRangeAreClampedWithALogLine) {
  NullRenderer r;
  LogCapture log;
  r.SetQuality(9);
  EXPECT_EQ(r.quality(), 5);
  r.SetQuality(-3);
  EXPECT_EQ(r.quality(), 0);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("graphics quality 9 is outside 0..5; using 5"));
}

TEST(NullRenderer, BadTexturesBecomeTheCheckerWithOneLogLine) {
  const test::TempDir temp;
  const auto& dir = temp.path();
  std::ofstream(dir / "broken.png") << "not png";
  Image good{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
  ASSERT_TRUE(WritePng(dir / "good.png", good, false));

  NullRenderer r;
  struct Case {
    // Kept as a function so that the texture is made inside the loop, after the log capture has
    // started.
    std::function<int()> make;
    glm::ivec2 size;
    const char* logged;  // null: nothing logged
  };
  // One byte short of the 36 that 3x3 pixels need.
  std::vector<uint8_t> short3x3(3 * 3 * 4 - 1);
  const Case cases[] = {
      {[&] { return r.CreateTexture(1, 1, std::vector<uint8_t>{1, 2, 3, 4}); }, {1, 1}, nullptr},
      {[&] { return r.CreateTexture(3, 3, short3x3); }, {64, 64}, "texture of 3x3 with 35 bytes is not RGBA8"},
      {[&] { return r.CreateTexture(-1, 5, {}); }, {64, 64}, "is not RGBA8"},
      {[&] { return r.LoadTexture(dir / "good.png"); }, {2, 1}, nullptr},
      {[&] { return r.LoadTexture(dir / "broken.png"); }, {64, 64}, "broken.png is not an image"},
      {[&] { return r.LoadTexture(dir / "absent.png"); }, {64, 64}, "absent.png cannot be opened"},
  };
  int expectedId = 0;
  for (const Case& c : cases) {
    LogCapture log;
    int id = c.make();
    // A failed texture takes the next id as well, so callers can use the result without checking
    // it.
    EXPECT_EQ(id, expectedId++);
    EXPECT_EQ(r.textureSize(id), c.size);
    EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << log.lines().front();
    }
  }
}

// Five frames with three bad items and a bad camera give four lines, not twenty.
TEST(NullRenderer, BadItemsAndCamerasAreReportedOnceNotEveryFrame) {
  NullRenderer r;
  FrameDesc f;
  f.camera.fovYDeg = 0;
  f.items.push_back(At({0, 0, -5}, MeshKind::Box, 40));
  f.items.push_back(At({0, 0, -6}, MeshKind::Box, 0, 12));
  f.items.push_back(At({0, 0, -7}, MeshKind(200)));
  LogCapture log;
  for (int i = 0; i < 5; ++i) r.Render(f);
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_TRUE(log.Contains("layer 40, outside 0..31"));
  EXPECT_TRUE(log.Contains("texture 12, which was never created"));
  EXPECT_TRUE(log.Contains("mesh 200, which does not exist"));
  EXPECT_TRUE(log.Contains("camera has unusable values"));
  // The bad items are still drawn, and the camera with no field of view is replaced by one that
  // sees them.
  EXPECT_EQ(r.stats().visibleItems, 3);
}

TEST(NullRenderer, HasNoScreenshotToSave) {
  NullRenderer r;
  r.Render(Street());
  LogCapture log;
  const test::TempDir dir;
  EXPECT_FALSE(r.SaveScreenshot(dir.path() / "never.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "never.png"));
  // The refusal is reported once, and no empty file is left in its place.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace curb
