// The picture decoder, compiled here from the system's stb_image header with only its PNG and JPEG
// readers, so that no other format's reader is ever reached by downloaded bytes, and the sanitizer
// and fuzz builds instrument the code that reads them. Everything of it stays private to this file
// (static), so it cannot clash with the system library, which the screenshot writer still uses.

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/core/Image.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Far above any budget: a larger header is still read, so the refusal can say how large it is.
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb_image.h>

namespace curb {

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

namespace {

// The reader's Huffman set-up trusts a table's code counts: more than 256 codes writes past its
// tables (found by fuzzing). Every DHT segment of the file, also those between the scans of a
// progressive picture, is checked before the reader sees it. False with the reason when one is bad.
bool JpegTablesSound(std::span<const uint8_t> b, std::string* why) {
  const size_t n = b.size();
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < n) {
    if (b[i] != 0xff) {
      ++i;  // not a marker: the reader fails on it, or skips it, by its own rules
      continue;
    }
    const uint8_t marker = b[i + 1];
    if (marker == 0xff || marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
      ++i;  // fill, stuffing, a marker without a length
      continue;
    }
    if (marker == 0xd9) return true;  // end of image
    if (i + 3 >= n) return true;
    const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
    const size_t start = i + 4, end = std::min(n, i + 2 + length);
    if (length < 2) return true;  // the reader refuses it itself
    if (marker == 0xc4) {
      // The reader takes a table's counts wherever they lie, also past the segment's end (the next
      // segment's bytes) or past the file's (as zeros): so does this check.
      for (size_t p = start; p < end;) {
        size_t codes = 0;
        for (size_t k = 1; k <= 16 && p + k < n; ++k) codes += b[p + k];
        if (codes > 256) {
          *why = "cannot be decoded (a Huffman table of " + std::to_string(codes) + " codes; 256 at most)";
          return false;
        }
        p += 17 + codes;
      }
    }
    i += 2 + length;
    if (marker == 0xda) {  // entropy-coded data runs to the next marker that is not stuffing or a restart
      while (i + 1 < n && !(b[i] == 0xff && b[i + 1] != 0x00 && !(b[i + 1] >= 0xd0 && b[i + 1] <= 0xd7))) ++i;
    }
  }
  return true;
}

}  // namespace

Image DecodeImageBytes(std::span<const uint8_t> bytes, std::string* why, ImageBudget budget) {
  if (bytes.empty()) {
    *why = "is empty";
    return {};
  }
  if (bytes.size() > size_t(INT_MAX)) {
    *why = "is larger than the decoder reads";
    return {};
  }
  const ImageFormat format = SniffImageFormat(bytes);
  if (format == ImageFormat::Unknown) {
    *why = "is not an image the decoder knows (neither PNG nor JPEG)";
    return {};
  }
  if (format == ImageFormat::Jpeg && !JpegTablesSound(bytes, why)) return {};
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
    *why = std::string("cannot be decoded (") + stbi_failure_reason() + ")";
    return {};
  }
  auto tooLarge = [&](int width, int height) {
    return width > budget.maxSide || height > budget.maxSide || size_t(width) * size_t(height) > budget.maxPixels;
  };
  if (w <= 0 || h <= 0) {
    *why = "has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")";
    return {};
  }
  if (tooLarge(w, h)) {
    *why = "is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " + std::to_string(budget.maxSide) +
           " a side or " + std::to_string(budget.maxPixels) + " pixels";
    return {};
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    *why = std::string("cannot be decoded (") + stbi_failure_reason() + ")";
    return {};
  }
  if (w <= 0 || h <= 0 || tooLarge(w, h)) {  // the decoder's own answer may differ from the header's
    stbi_image_free(pixels);
    *why = "decodes to an unusable size " + std::to_string(w) + "x" + std::to_string(h);
    return {};
  }
  Image image{w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4)};
  stbi_image_free(pixels);
  return image;
}

}  // namespace curb
