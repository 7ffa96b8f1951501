/*
 * Checks ComputeVisibility, which takes a camera, an aspect ratio and a list of boxes with layers
 * and writes one byte per box. Most tests send a single box through the Visible helper with a
 * fixed camera, then vary its pose, its layer distances or the distance scale. The last one passes
 * broken camera values and a list of two boxes.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Visibility.h"

namespace curb {
namespace {

// Looks down −Z from the origin: at 10 m the view is ±5.77 m high and ±10.26 m wide.
CameraView TestCamera() {
  CameraView c;
  c.fovYDeg = 60;
  c.nearClip = 0.3f;
  c.farClip = 100;
  return c;
}
constexpr float kAspect = 16.0f / 9.0f;

// half is the distance from the centre to each face, so a half of 1 makes a box 2 m wide.
CullBox Box(glm::vec3 center, float half, int layer = 0) { return {{center - half, center + half}, layer}; }

// Wraps the box in a span of one. at() throws if the call did not size out to match its input.
bool Visible(const CameraView& camera, const CullBox& box, float scale = 1) {
  std::vector<uint8_t> out;
  ComputeVisibility(camera, kAspect, std::span(&box, 1), out, scale);
  return out.at(0) == 1;
}

TEST(Visibility, BoxesInsideAndOutsideTheViewVolume) {
  struct Case {
    const char* what;
    CullBox box;
    bool visible;
  };
  // A box counts as soon as any part of it reaches into the view. The box across the far clip
  // spans 99.5 to 101.5 m and passes at 100. The one touching the left edge reaches in to x =
  // -9.8, inside the 10.26 m half-width, while the one centred at -13 reaches only -12, beyond
  // even the 11.3 m half-width at its far side.
  const Case cases[] = {
      {"ahead", Box({0, 0, -10}, 1), true},
      {"behind", Box({0, 0, 10}, 1), false},
      {"beyond the far clip", Box({0, 0, -150}, 1), false},
      {"across the far clip", Box({0, 0, -100.5f}, 1), true},
      {"left of the view", Box({-13, 0, -10}, 1), false},
      {"touching the left edge", Box({-10.8f, 0, -10}, 1), true},
      {"above the view", Box({0, 8, -10}, 1), false},
      {"below, just reaching in", Box({0, -6.5f, -10}, 1), true},
      {"in front of the near clip", Box({0, 0, -0.1f}, 0.05f), false},
      {"around the camera", Box({0, 0, 0}, 50), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(TestCamera(), c.box), c.visible) << c.what;
}

TEST(Visibility, FollowsTheCameraPose) {
  CameraView cam = TestCamera();
  cam.position = {100, 5, 0};
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // now looks down −X
  EXPECT_TRUE(Visible(cam, Box({90, 5, 0}, 1)));
  EXPECT_FALSE(Visible(cam, Box({100, 5, -10}, 1)));
  EXPECT_FALSE(Visible(cam, Box({110, 5, 0}, 1)));
}

TEST(Visibility, EachLayerHasItsOwnDistanceAndZeroMeansTheFarClip) {
  CameraView cam = TestCamera();
  cam.layerCullDistances[3] = 20;
  cam.layerCullDistances[4] = 500;  // never beyond the far clip
  struct Case {
    CullBox box;
    bool visible;
  };
  // The near side of the box decides: centred at 20.5 m it begins at 19.5 and is kept by the 20 m
  // limit, while one at 25 m begins at 24 and is dropped. Layer 4 asks for 500 m but stops at the
  // far clip of 100, so its box at 150 m fails.
  const Case cases[] = {
      {Box({0, 0, -15}, 1, 3), true},
      {Box({0, 0, -25}, 1, 3), false},
      {Box({0, 0, -20.5f}, 1, 3), true},   // its near side is within 20 m
      {Box({9, 0, -15}, 1, 3), true},      // measured along the view, not as the crow flies
      {Box({0, 0, -25}, 1, 0), true},      // layer 0 has no distance: far clip
      {Box({0, 0, -95}, 1, 0), true},
      {Box({0, 0, -150}, 1, 4), false},
      {Box({0, 0, -25}, 1, 31), true},
      {Box({0, 0, -25}, 1, -1), true},     // bad layers fall back to the far clip
      {Box({0, 0, -150}, 1, 40), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Visible(cam, c.box), c.visible) << "layer " << c.box.layer << " at z " << c.box.box.center().z;
  }
}

TEST(Visibility, DistanceScaleStretchesEveryLayerUpToTheFarClip) {
  CameraView cam = TestCamera();
  cam.layerCullDistances[2] = 20;
  // At half scale the 20 m layer ends at 10 m, so a box starting at 14 m is out and one starting
  // at 7 m is in. At 1.5 it ends at 30 m and admits a box starting at 29 m.
  EXPECT_FALSE(Visible(cam, Box({0, 0, -15}, 1, 2), 0.5f));
  EXPECT_TRUE(Visible(cam, Box({0, 0, -8}, 1, 2), 0.5f));
  EXPECT_TRUE(Visible(cam, Box({0, 0, -30}, 1, 2), 1.5f));
  // Layer 0 scales down from the far clip, to 50 m here, but not above it: at 2.0 the limit stays
  // 100 m.
  EXPECT_FALSE(Visible(cam, Box({0, 0, -60}, 1, 0), 0.5f));
  EXPECT_FALSE(Visible(cam, Box({0, 0, -120}, 1, 0), 2.0f));
  EXPECT_FLOAT_EQ(LayerDrawDistance(cam, 2, 1.5f), 30);
  EXPECT_FLOAT_EQ(LayerDrawDistance(cam, 0, 2.0f), 100);
}

TEST(Visibility, UnusableCameraValuesAreReplacedNotTrusted) {
  CameraView bad = TestCamera();
  bad.fovYDeg = 0;
  bad.nearClip = -1;
  // NaN fails every ordinary comparison, so a plain "less than or equal to zero" check would let
  // it through.
  bad.farClip = std::numeric_limits<float>::quiet_NaN();
  bad.layerCullDistances[1] = -5;
  std::vector<CullBox> boxes = {Box({0, 0, -10}, 1, 1), Box({0, 0, 10}, 1, 1)};
  std::vector<uint8_t> out;
  // The aspect of 0 is one more unusable value. The result must still tell the box ahead from the
  // one behind.
  ComputeVisibility(bad, 0.0f, boxes, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
}

}  // namespace
}  // namespace curb
