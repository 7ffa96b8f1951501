#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/render/Image.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// One folder of this test program's own, removed when it exits.
std::filesystem::path TempFile(const char* name) {
  static const test::TempDir dir;
  return dir.path() / name;
}

TEST(Image, PngRoundTripKeepsPixelsAndCanFlipRows) {
  Image image{3, 2, {}};
  for (int i = 0; i < 3 * 2 * 4; ++i) image.rgba.push_back(uint8_t(i * 10));
  auto file = TempFile("round.png");
  std::string why;
  ASSERT_TRUE(WritePng(file, image, false));
  Image back = DecodeImageFile(file, &why);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.rgba, image.rgba);

  ASSERT_TRUE(WritePng(file, image, true));
  Image flipped = DecodeImageFile(file, &why);
  ASSERT_EQ(flipped.rgba.size(), image.rgba.size());
  EXPECT_TRUE(std::equal(flipped.rgba.begin(), flipped.rgba.begin() + 12, image.rgba.begin() + 12));
}

TEST(Image, FilesThatAreNoImagesGiveAReason) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file at all
    const char* reason;
  };
  const Case cases[] = {
      {"missing.png", std::nullopt, "cannot be opened"},
      {"empty.png", ""s, "is empty"},
      {"text.png", "definitely not a picture"s, "is not an image the decoder knows"},
      {"cut.png", "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0"s, "cannot be decoded"},
  };
  for (const Case& c : cases) {
    auto file = TempFile(c.name);
    std::filesystem::remove(file);
    if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
    std::string why;
    EXPECT_TRUE(DecodeImageFile(file, &why).empty()) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

TEST(Image, ValidRgbaNeedsSaneSizesAndExactBytes) {
  std::vector<uint8_t> px(16);
  EXPECT_TRUE(IsValidRgba(2, 2, px));
  EXPECT_FALSE(IsValidRgba(2, 3, px));
  EXPECT_FALSE(IsValidRgba(0, 4, px));
  EXPECT_FALSE(IsValidRgba(-2, -2, px));
  EXPECT_FALSE(IsValidRgba(kMaxImageSide + 1, 1, std::vector<uint8_t>(size_t(kMaxImageSide + 1) * 4)));
  Image checker = CheckerPlaceholder();
  EXPECT_TRUE(IsValidRgba(checker.width, checker.height, checker.rgba));
  EXPECT_NE(checker.rgba[0], checker.rgba[8 * 4]) << "neighbouring squares differ";
}

}  // namespace
}  // namespace curb
