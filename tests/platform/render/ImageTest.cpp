#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/Image.h"

#include <stb_image_write.h>
#include "support/TestWorld.h"

namespace curb {
namespace {

// One folder of this test program's own, removed when it exits.
std::filesystem::path TempFile(const char* name) {
  // Made on the first call and shared by later ones, so tests that pick the same name write to the
  // same file.
  static const test::TempDir dir;
  return dir.path() / name;
}

TEST(Image, PngRoundTripKeepsPixelsAndCanFlipRows) {
  Image image{3, 2, {}};
  // The 24 bytes run from 0 to 230 without a repeat, so a swapped channel, pixel or row would
  // show.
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
  // A row is 3 pixels of 4 bytes, so the first 12 bytes of the flipped picture must be the second
  // row of the source.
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
    // The case without content skips this, and the remove above makes sure that no file is there.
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
  // PNG stores the width in bytes 16 to 19 and the height in bytes 20 to 23, highest byte first:
  // 0x2328 is 35 * 256 + 40 = 9000.
  bytes[20] = 0, bytes[21] = 0, bytes[22] = 0x23, bytes[23] = 0x28;
  EXPECT_TRUE(DecodeImageBytes(bytes, &why).empty());
  EXPECT_NE(why.find("9000x9000, larger than"), std::string::npos) << why;

  // Found by the banner fuzzer: a picture header of no width was refused without a reason.
  const std::string empty = "P6\n0 5\n255\n";
  // The text about 9000x9000 is still in the string and would satisfy the last check by itself.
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
  // The product of -2 and -2 is 4 pixels, which fits the 16 bytes exactly, so the signs have to be
  // checked on their own.
  EXPECT_FALSE(IsValidRgba(-2, -2, px));
  // The byte count is right here, which leaves the side limit as the reason to refuse.
  EXPECT_FALSE(IsValidRgba(kMaxImageSide + 1, 1, std::vector<uint8_t>(size_t(kMaxImageSide + 1) * 4)));
  Image checker = CheckerPlaceholder();
  EXPECT_TRUE(IsValidRgba(checker.width, checker.height, checker.rgba));
  EXPECT_NE(checker.rgba[0], checker.rgba[8 * 4]) << "neighbouring squares differ";
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Encoded(int w, int h, bool jpeg) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 120);
  auto sink = [](void* user, void* data, int size) {
    auto* o = static_cast<std::vector<uint8_t>*>(user);
    o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (jpeg) {
    stbi_write_jpg_to_func(sink, &out, w, h, 4, px.data(), 90);
  } else {
    stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
  }
  return out;
}

// Only PNG and JPEG are ever handed to a reader: every other format is refused by its first bytes,
// among them the 16-bit PNM with short data that once read past its buffer.
TEST(Image, OnlyPngAndJpegReachTheDecoder) {
  using namespace std::string_literals;
  std::string pnm16 = "P6\n4 4\n65535\n"s;
  pnm16 += std::string(42 - pnm16.size(), '\x7f');
  ASSERT_EQ(pnm16.size(), 42u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageFormat format;
  };
  const Case cases[] = {
      {"png", Encoded(5, 3, false), ImageFormat::Png},
      {"jpeg", Encoded(5, 3, true), ImageFormat::Jpeg},
      {"16-bit pnm", Bytes(pnm16), ImageFormat::Unknown},
      {"pgm", Bytes("P5\n2 2\n255\n\x01\x02\x03\x04"s), ImageFormat::Unknown},
      {"bmp", Bytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"s), ImageFormat::Unknown},
      {"gif", Bytes("GIF89a\x01\0\x01\0\0\0\0;"s), ImageFormat::Unknown},
      {"psd", Bytes("8BPS\0\x01\0\0\0\0\0\0\0\x03"s), ImageFormat::Unknown},
      {"hdr", Bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n"s), ImageFormat::Unknown},
      {"pic", Bytes("\x53\x80\xf6\x34PICT"s), ImageFormat::Unknown},
      {"png signature cut", Bytes("\x89PNG\r\n"s), ImageFormat::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    EXPECT_EQ(SniffImageFormat(c.bytes), c.format);
    std::string why;
    const Image image = DecodeImageBytes(c.bytes, &why);
    if (c.format == ImageFormat::Unknown) {
      EXPECT_TRUE(image.empty());
      EXPECT_NE(why.find("neither PNG nor JPEG"), std::string::npos) << why;
    } else {
      EXPECT_EQ(image.width, 5) << why;
      EXPECT_EQ(image.height, 3);
    }
  }
}

// A budget is checked from the header, before any pixel is decoded: a small file claiming a huge
// picture never reaches the allocator.
TEST(Image, ABudgetRefusesLargePicturesFromTheirHeader) {
  std::vector<uint8_t> claims = Encoded(2, 2, false);
  // Width and height in the IHDR chunk: 8192 x 8192 (the decoder does not check the chunk's CRC).
  for (int i : {16, 20}) claims[size_t(i)] = 0, claims[size_t(i) + 1] = 0, claims[size_t(i) + 2] = 0x20, claims[size_t(i) + 3] = 0;
  const ImageBudget banner{2048, size_t{1} << 20};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageBudget budget;
    const char* reason;  // "" when it decodes
  };
  const Case cases[] = {
      {"8192 square header", claims, banner, "8192x8192, larger than 2048 a side"},
      {"too wide", Encoded(2100, 4, false), banner, "2100x4, larger than"},
      {"too many pixels", Encoded(1100, 1000, true), banner, "1048576 pixels"},
      {"fits", Encoded(1024, 1024, false), banner, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const Image image = DecodeImageBytes(c.bytes, &why, c.budget);
    if (*c.reason) {
      EXPECT_TRUE(image.empty());
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    } else {
      EXPECT_EQ(image.width, 1024) << why;
    }
  }
}

// Every input that once broke the picture fuzzer: a picture within its budget or a refusal with a
// reason, in every build (the sanitizer build watches the decoder).
TEST(Image, EarlierFuzzFindingsDecodeSafelyOrAreRefusedWithAReason) {
  const std::filesystem::path folder = std::filesystem::path(CURB_TEST_ASSETS) / ".." / "fuzz" / "regressions" / "PromoImageFuzz";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (ImageBudget budget : {ImageBudget{}, ImageBudget{2048, size_t{1} << 20}}) {
      std::string why;
      const Image image = DecodeImageBytes(bytes, &why, budget);
      if (image.empty()) {
        EXPECT_FALSE(why.empty()) << entry.path();
      } else {
        EXPECT_TRUE(IsValidRgba(image.width, image.height, image.rgba)) << entry.path();
        EXPECT_LE(std::max(image.width, image.height), budget.maxSide) << entry.path();
      }
    }
    ++seen;
  }
  EXPECT_GE(seen, 1);
}

}  // namespace
}  // namespace curb
