/*
 * Checks the chain of ever smaller copies that MipLevelsBelow makes of a picture, from the level
 * below the full size down to a single texel. Filled paints a source picture from a function of
 * position and channel, and At reads one channel back, so that sizes and averages can be compared
 * with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/render/MipChain.h"

namespace curb::test {
namespace {

// The texel function is asked once per channel, with c running from 0 for red to 3 for alpha.
Image Filled(int w, int h, auto texel) {
  Image image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) image.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = texel(x, y, c);
  return image;
}

uint8_t At(const Image& image, int x, int y, int c) { return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)]; }

// Each side is halved and rounded down but stays at least 1, so 5x3 gives 2x1 and then 1x1. The
// source itself is not in the list, which is why 1x1 gives none.
TEST(MipChain, EveryLevelHalvesDownToOneTexelAsGlCountsThem) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {1, 1, {}},
      {4, 4, {{2, 2}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
      {64, 16, {{32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto levels = MipLevelsBelow(Filled(c.w, c.h, [](int, int, int) { return 7; }));
    ASSERT_EQ(levels.size(), c.sizes.size());
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(std::make_pair(levels[i].width, levels[i].height), c.sizes[i]);
      EXPECT_TRUE(IsValidRgba(levels[i].width, levels[i].height, levels[i].rgba));
      EXPECT_EQ(At(levels[i], 0, 0, 3), 7);
    }
  }
}

TEST(MipChain, TexelsAreTheRoundedMeanOfTheBlockAboveAndAnOddEdgeIsNotDropped) {
  // Columns 0..2 of a 3 × 2 picture: the single level-1 texel takes all six.
  const Image odd = Filled(3, 2, [](int x, int y, int c) { return c == 0 ? (x == 2 ? 255 : 0) : (y == 0 ? 10 : 20); });
  const auto levels = MipLevelsBelow(odd);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(At(levels[0], 0, 0, 0), 85);  // (255 + 255) / 6, rounded
  EXPECT_EQ(At(levels[0], 0, 0, 1), 15);
  // A checker of black and white averages to mid grey, not to one of its squares.
  const Image checker = Filled(2, 2, [](int x, int y, int c) { return c == 3 ? 255 : ((x + y) % 2) * 255; });
  // Two of the four texels are 255: 510 / 4 = 127.5, rounded up to 128.
  EXPECT_EQ(At(MipLevelsBelow(checker)[0], 0, 0, 0), 128);
}

TEST(MipChain, AnImageThatIsNotPixelsGivesNoLevels) {
  EXPECT_TRUE(MipLevelsBelow(Image{}).empty());
  // A 4x4 picture needs 64 bytes, so 10 are refused before anything is averaged.
  EXPECT_TRUE(MipLevelsBelow(Image{4, 4, std::vector<uint8_t>(10)}).empty());
}

}  // namespace
}  // namespace curb::test
