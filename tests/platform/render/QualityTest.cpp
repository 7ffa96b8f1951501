#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Quality.h"

namespace curb {
namespace {

TEST(Quality, EachLevelCostsAtLeastAsMuchAsTheOneBelowAndTheEndsDiffer) {
  for (int level = kMinQuality + 1; level <= kMaxQuality; ++level) {
    const QualitySettings lo = QualityForLevel(level - 1), hi = QualityForLevel(level);
    EXPECT_GE(hi.renderScale, lo.renderScale) << level;
    EXPECT_GE(hi.shadowMapSize, lo.shadowMapSize) << level;
    EXPECT_GE(hi.drawDistance, lo.drawDistance) << level;
    EXPECT_GE(hi.shadowDistance, lo.shadowDistance) << level;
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

TEST(Quality, MediumHasShadowsAndTheGameLevelIsClampedWithALogLine) {
  EXPECT_GT(QualityForLevel(kDefaultQuality).shadowMapSize, 0);
  LogCapture log;
  GraphicsQuality::SetLevel(9);
  EXPECT_EQ(GraphicsQuality::Level(), kMaxQuality);
  GraphicsQuality::SetLevel(-1);
  EXPECT_EQ(GraphicsQuality::Level(), kMinQuality);
  EXPECT_EQ(log.lines().size(), 2u);
  GraphicsQuality::SetLevel(3);
  EXPECT_EQ(GraphicsQuality::Level(), 3);
  EXPECT_EQ(log.lines().size(), 2u);
  GraphicsQuality::SetLevel(kDefaultQuality);
}

}  // namespace
}  // namespace curb
