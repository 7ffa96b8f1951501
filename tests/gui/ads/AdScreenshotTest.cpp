// The ad overlay in the real window: the banner under the menu once the consent panel is answered,
// the interstitial over a paused level, and a rewarded ad from the ad test scene with its "Ad"
// label and the watch time left on its close control.

#include <gtest/gtest.h>

#include <cstdlib>

#include "GuiFixture.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

bool Yellow(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 110; }
bool Blue(Rgb c) { return c.b > c.r + 40 && c.b > 90; }

class AdScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  ProgramShot Run(const std::string& name, const std::string& track, const std::string& args) {
    const auto file = dir_.Write(name + ".json", track);
    return RunProgram(dir_.path(), "ads-" + name, args + " --drive " + file.string());
  }
  TempDir dir_;
};

TEST_F(AdScreenshot, ContinueOnTheConsentPanelBringsABannerUnderTheMenu) {
  ProgramShot shot = Run("banner", R"({"steps": [{"t": 0.5, "press": "Continue"}]})", "--frames 60");
  ASSERT_EQ(shot.exitCode, 0);
  ExpectNotBlank(shot.image, "menu with banner");
  // The 320 x 50 house banner sits at the bottom centre (x 480..800, y 670..720 on 1280 x 720).
  int blue = 0;
  for (int x = 490; x < 790; x += 10) blue += Blue(PixelAt(shot.image, {x, 712}));
  EXPECT_GT(blue, 20) << "the banner's picture fills its strip";
  EXPECT_FALSE(Blue(PixelAt(shot.image, {300, 712}))) << "and no more than its strip";
}

TEST_F(AdScreenshot, PausingALevelShowsTheInterstitialWithItsLabelAndCloseControl) {
  // Paused at once and drawn at the fastest quality: the ad is up from about frame 126.
  ProgramShot shot = Run("pause", R"({"steps": [{"t": 0.1, "press": "PauseButton"}]})",
                         "--scene FreeWorldScene --pref PolicyCheck=1 --quality 0 --frames 140");
  ASSERT_EQ(shot.exitCode, 0);
  EXPECT_TRUE(Yellow(PixelAt(shot.image, {22, 18}))) << "the Ad label";
  const Rgb close = PixelAt(shot.image, {1214, 14});
  EXPECT_LT(close.r + close.g + close.b, 60) << "the close control's dark box";
  ExpectNotBlank(shot.image, "interstitial");
}

TEST_F(AdScreenshot, TheAdTestSceneShowsARewardedAdThatCountsDownItsWatchTime) {
  ProgramShot shot = Run("rewarded", R"({"steps": [{"t": 0.5, "press": "ShowRewardedVideo"}]})",
                         "--scene AdTestScene --frames 150");
  ASSERT_EQ(shot.exitCode, 0);
  EXPECT_TRUE(Yellow(PixelAt(shot.image, {22, 18}))) << "the Ad label";
  // The close control shows the seconds left in light grey digits, not the white X.
  int light = 0;
  for (int y = 16; y < 44; ++y)
    for (int x = 1216; x < 1264; ++x) {
      const Rgb c = PixelAt(shot.image, {x, y});
      light += c.r > 150 && c.g > 150 && c.b > 150;
    }
  EXPECT_GT(light, 10);
  ExpectNotBlank(shot.image, "rewarded ad");
}

}  // namespace
}  // namespace curb::test
