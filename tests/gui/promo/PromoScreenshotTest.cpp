// The promotion banners in the real window: the first launch draws the sample feed's banners on the
// main panel (from the file:/// feed, no network), the second launch the next game of each screen
// (the menu saves its rotation), and the third the first launch's banners again, from the cache folder.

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
  {
    // Only a missing display skips; whatever the game itself does is checked below.
    std::string why;
    if (!Window::Open("display probe", 64, 64, &why)) GTEST_SKIP() << "no display: " << why;
  }
  TempDir dir;
  const fs::path cache = dir.path() / "promo" / "promo-cache";
  for (int launch = 0; launch < 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    // Consent answered: its panel would cover the banners on a first launch.
    ProgramShot shot = RunProgram(dir.path(), "promo", "--pref PolicyCheck=1 --frames 20");
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.image.empty());
    ExpectNotBlank(shot.image, "menu with banners");
    const bool firstGames = launch != 1;
    EXPECT_EQ(ColorDistance(PixelAt(shot.image, kBanner1), kHarbourSky) <= 24, firstGames);
    EXPECT_EQ(ColorDistance(PixelAt(shot.image, kBanner2), kTinRallySky) <= 24, firstGames);
    for (const char* file : {"harbourtow_4.png", "tinrally_4.png"}) EXPECT_TRUE(fs::is_regular_file(cache / file)) << file;
  }
  for (const char* file : {"gravelsprint_4.png", "skyferry_4.png"}) EXPECT_TRUE(fs::is_regular_file(cache / file)) << file;
}

}  // namespace
}  // namespace curb::test
