// The picture decoder, compiled here from the system's stb_image header with only its PNG and JPEG
// readers, so that no other format's reader is ever reached by downloaded bytes, and the sanitizer
// and fuzz builds instrument the code that reads them. Everything of it stays private to this file
// (static), so it cannot clash with the system library, which the screenshot writer still uses.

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

Image DecodeImageBytes(std::span<const uint8_t> bytes, std::string* why, ImageBudget budget) {
  if (bytes.empty()) {
    *why = "is empty";
    return {};
  }
  if (bytes.size() > size_t(INT_MAX)) {
    *why = "is larger than the decoder reads";
    return {};
  }
  if (SniffImageFormat(bytes) == ImageFormat::Unknown) {
    *why = "is not an image the decoder knows (neither PNG nor JPEG)";
    return {};
  }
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
