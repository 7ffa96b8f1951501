/*
 * Checks the table of quality levels and how a renderer applies it. The first tests compare
 * QualityForLevel results with each other, between neighbouring levels and between the hardware
 * and software variants. The others drive a NullRenderer, once through the engine, whose level
 * reaches it when a frame runs, and once directly. There the level, the software flag and the
 * render scale are set separately and must combine whatever the order.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/render/NullRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

TEST(Quality, EachLevelCostsAtLeastAsMuchAsTheOneBelowAndTheEndsDiffer) {
  // Starts one above the minimum because each level is compared with the one below it.
  for (int level = kMinQuality + 1; level <= kMaxQuality; ++level) {
    const QualitySettings lo = QualityForLevel(level - 1), hi = QualityForLevel(level);
    EXPECT_GE(hi.renderScale, lo.renderScale) << level;
    EXPECT_GE(hi.shadowMapSize, lo.shadowMapSize) << level;
    EXPECT_GE(hi.drawDistance, lo.drawDistance) << level;
    EXPECT_GE(hi.shadowDistance, lo.shadowDistance) << level;
    // A level may drop fxaa if it gains samples instead. Shadow distance alone does not count as a
    // visible difference.
    const bool smoother = hi.msaaSamples > lo.msaaSamples || (hi.fxaa && !lo.fxaa) || hi.shadowSoftness > lo.shadowSoftness;
    const bool sharper = hi.renderScale > lo.renderScale || hi.shadowMapSize > lo.shadowMapSize || hi.drawDistance > lo.drawDistance;
    EXPECT_TRUE(smoother || sharper) << "level " << level << " looks the same as the one below";
  }
  const QualitySettings fastest = QualityForLevel(0), finest = QualityForLevel(5);
  EXPECT_LT(fastest.renderScale, 1.0f);
  EXPECT_EQ(fastest.shadowMapSize, 0);
  EXPECT_EQ(fastest.msaaSamples, 0);
  EXPECT_FALSE(fastest.fxaa);
  EXPECT_GT(finest.shadowMapSize, 0);
  EXPECT_GT(finest.msaaSamples, 0);
  EXPECT_GT(finest.drawDistance, 1.0f);
}

TEST(Quality, TheMenusMediumHasShadowsAndTheRendererFollowsTheEnginesLevel) {
  EXPECT_GT(QualityForLevel(2).shadowMapSize, 0);
  test::TestWorld w([](RuntimeConfig& c) { c.render = true; });
  NullRenderer& renderer = *w.runtime->nullRenderer();
  // The levels go up and then down, so a renderer that only ever raised its quality would fail.
  for (int level : {1, 5, 2}) {
    w.engine.SetQualityLevel(level);
    w.Frames(1);
    EXPECT_EQ(renderer.quality(), level);
    EXPECT_EQ(renderer.qualitySettings().shadowMapSize, QualityForLevel(level).shadowMapSize);
  }
}

// Multisampling becomes edge smoothing, which is left out where the 3D pass is scaled up anyway;
// textures read one mip level without anisotropy; shadows take one filtered tap; light is per vertex;
// Low draws its 3D pass a little smaller.
TEST(Quality, OnASoftwareRasteriserTheLevelsTradeWhatCostsItMost) {
  for (int level = kMinQuality; level <= kMaxQuality; ++level) {
    const QualitySettings gpu = QualityForLevel(level), soft = QualityForLevel(level, true);
    EXPECT_EQ(soft.msaaSamples, 0) << level;
    // A hardware level with 4 samples gets fxaa here. One with fxaa alone at scale 0.8 loses it,
    // since 0.8 is below 1.
    EXPECT_EQ(soft.fxaa, gpu.msaaSamples > 0 || (gpu.fxaa && gpu.renderScale >= 1)) << level;
    // The cap only lowers: on levels 0 and 1 a scale of 0.85 would become 0.7, while 0.6 would
    // stay 0.6.
    EXPECT_EQ(soft.renderScale, level <= 1 ? std::min(gpu.renderScale, 0.7f) : gpu.renderScale) << level;
    EXPECT_EQ(soft.shadowMapSize, gpu.shadowMapSize) << level;
    // Hardware levels stay at zero or above, so the negative value cannot be confused with one of
    // theirs.
    EXPECT_EQ(soft.shadowSoftness, -1) << level;
    EXPECT_GE(gpu.shadowSoftness, 0) << level;
    EXPECT_TRUE(soft.vertexLighting) << level;
    EXPECT_FALSE(gpu.vertexLighting) << level;
    EXPECT_EQ(soft.drawDistance, gpu.drawDistance) << level;
    EXPECT_EQ(soft.anisotropy, 1) << level;
    EXPECT_TRUE(gpu.blendMips) << level;
    EXPECT_FALSE(soft.blendMips) << level;
  }
}

TEST(Quality, MesasSoftwareRasterisersAreKnownByName) {
  // The Radeon name also contains "LLVM 15.0.6", so finding LLVM in the name is not enough to call
  // it software. Unknown and empty names count as hardware.
  const struct {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"unknown", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST(Quality, TheRendererKeepsItsSoftwareRasteriserSettingsAcrossLevelAndScaleChanges) {
  NullRenderer renderer;
  renderer.SetQuality(4);
  ASSERT_GT(renderer.qualitySettings().msaaSamples, 0);
  renderer.SetSoftwareRasteriser(true);  // applies to the level already set
  EXPECT_EQ(renderer.qualitySettings().msaaSamples, 0);
  EXPECT_TRUE(renderer.qualitySettings().fxaa);
  // Set before the level changes, to show that SetQuality multiplies the new level's scale by this
  // factor and does not overwrite it.
  renderer.SetRenderScale(0.5f);
  renderer.SetQuality(5);
  EXPECT_EQ(renderer.qualitySettings().msaaSamples, 0);
  // The hardware table can be used for the expected value because the software variant changes the
  // scale only on levels 0 and 1.
  EXPECT_FLOAT_EQ(renderer.qualitySettings().renderScale, QualityForLevel(5).renderScale * 0.5f);
  // The samples must return from the level's own settings, so the software variant may not
  // overwrite them for good.
  renderer.SetSoftwareRasteriser(false);
  EXPECT_EQ(renderer.qualitySettings().msaaSamples, QualityForLevel(5).msaaSamples);
}

}  // namespace
}  // namespace curb
