// The promotion banners in the real window: the first launch draws the sample feed's banners on the
// main panel (from the file:/// feed, no network), and a second launch on the same data folder draws
// the same banners from the cache folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "GuiFixture.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {
namespace fs = std::filesystem;

// Screen pixels of the main panel's two banners (1280 x 720 window = the UI reference): six pixels
// in from their top-left corners, where each banner shows its own sky colour.
constexpr glm::ivec2 kBanner1{618, 560}, kBanner2{942, 560};
constexpr Rgb kHarbourSky{22, 73, 92}, kTinRallySky{122, 83, 42};  // the sample banners' top rows

TEST(PromoScreenshot, BannersFromTheSampleFeedAndThenFromTheCache) {
  TempDir dir;
  for (int launch = 0; launch < 2; ++launch) {
    // Consent answered: its panel would cover the banners on a first launch.
    ProgramShot shot = RunProgram(dir.path(), "promo", "--pref PolicyCheck=1 --frames 20");
    if (shot.exitCode != 0 && shot.image.empty()) GTEST_SKIP() << "no display";
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    ExpectNotBlank(shot.image, "menu with banners");
    EXPECT_LE(ColorDistance(PixelAt(shot.image, kBanner1), kHarbourSky), 24) << "launch " << launch;
    EXPECT_LE(ColorDistance(PixelAt(shot.image, kBanner2), kTinRallySky), 24) << "launch " << launch;
    for (const char* file : {"harbourtow_4.png", "tinrally_4.png"})
      EXPECT_TRUE(fs::is_regular_file(dir.path() / "promo" / "promo-cache" / file)) << file;
  }
}

}  // namespace
}  // namespace curb::test
