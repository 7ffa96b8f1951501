/*
 * Checks the light's view that FitShadowView builds around the near part of a camera's view. One
 * test projects the corners of that view, and points towards the light from them, into the map;
 * the other compares the fitted radius for two camera poses.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/CameraMath.h"
#include "platform/render/ShadowFit.h"

namespace curb {
namespace {

// Divides by w and tests the -1 to 1 range on all three axes, with a little slack for rounding on
// the border.
bool InsideMap(const ShadowView& v, glm::vec3 p) {
  glm::vec4 c = v.viewProjection * glm::vec4(p, 1);
  glm::vec3 n = glm::vec3(c) / c.w;
  return std::abs(n.x) <= 1.0001f && std::abs(n.y) <= 1.0001f && std::abs(n.z) <= 1.0001f;
}

TEST(ShadowFit, CoversTheNearViewAndCastersAboveIt) {
  CameraView cam;
  cam.position = {5, 3, 20};
  cam.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0));
  const float aspect = 16.0f / 9.0f, distance = 60;
  const glm::vec3 light{0.4f, -0.8f, 0.3f};
  ShadowView v = FitShadowView(cam, aspect, light, distance, 2048);
  const glm::mat4 toWorld = glm::inverse(ViewMatrix(cam));
  // Half the view's width and height at depth 1; multiplied by a depth they give the corners
  // there.
  const float tanY = std::tan(glm::radians(cam.fovYDeg) / 2), tanX = tanY * aspect;
  for (float depth : {cam.nearClip, distance * 0.5f, distance}) {
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        glm::vec3 p = glm::vec3(toWorld * glm::vec4(sx * tanX * depth, sy * tanY * depth, -depth, 1));
        EXPECT_TRUE(InsideMap(v, p)) << "view corner at depth " << depth;
        // light is the direction the light travels, so subtracting it steps towards the source.
        // The factor 0.9 stays just short of the full reach.
        EXPECT_TRUE(InsideMap(v, p - glm::normalize(light) * (kShadowCasterReach * 0.9f))) << "caster above it";
      }
    }
  }
  EXPECT_FALSE(InsideMap(v, cam.position + Forward(cam) * (distance + 3 * v.radius)));
  // The map spans the diameter plus one texel of margin on each side, so the diameter itself
  // covers 2046 of the 2048 texels.
  EXPECT_NEAR(v.texelSize * 2048, 2 * v.radius + 2 * v.texelSize, 1e-3f);
}

TEST(ShadowFit, SizeIsTheSameWhereverTheCameraTurns) {
  CameraView a, b;
  b.rotation = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
  b.position = {30, 2, -4};
  ShadowView va = FitShadowView(a, 1.5f, {0, -1, 0.2f}, 50, 1024);
  ShadowView vb = FitShadowView(b, 1.5f, {0, -1, 0.2f}, 50, 1024);
  EXPECT_FLOAT_EQ(va.radius, vb.radius);
}

}  // namespace
}  // namespace curb
