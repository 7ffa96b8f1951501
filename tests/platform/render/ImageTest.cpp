#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/Image.h"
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

TEST(Image, BytesInMemoryDecodeAndOversizedHeadersAreRefusedBeforeDecoding) {
  Image image{2, 2, std::vector<uint8_t>(16, 200)};
  auto file = TempFile("bytes.png");
  ASSERT_TRUE(WritePng(file, image, false));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  EXPECT_EQ(DecodeImageBytes(bytes, &why).rgba, image.rgba);

  // A downloaded header may claim any size; 9000 x 9000 must not reach the allocator.
  bytes[16] = 0, bytes[17] = 0, bytes[18] = 0x23, bytes[19] = 0x28;
  bytes[20] = 0, bytes[21] = 0, bytes[22] = 0x23, bytes[23] = 0x28;
  EXPECT_TRUE(DecodeImageBytes(bytes, &why).empty());
  EXPECT_NE(why.find("9000x9000, larger than"), std::string::npos) << why;

  // Found by the banner fuzzer: a picture header of no width was refused without a reason.
  const std::string empty = "P6\n0 5\n255\n";
  why.clear();
  EXPECT_TRUE(DecodeImageBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(empty.data()), empty.size()), &why).empty());
  EXPECT_FALSE(why.empty());
}

// Paths that are no file at all: each is refused at once, without blocking on a pipe or reading a
// device that never ends.
TEST(Image, AFolderAPipeOrADeviceIsRefusedWithAReason) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "folder.png");
  ASSERT_EQ(mkfifo((dir.path() / "pipe.png").c_str(), 0600), 0);
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {dir.path() / "folder.png", "is a directory"},
      {dir.path() / "pipe.png", "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
  };
  for (const auto& [file, reason] : cases) {
    std::string why;
    EXPECT_TRUE(DecodeImageFile(file, &why).empty()) << file;
    EXPECT_NE(why.find(reason), std::string::npos) << file << ": " << why;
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
