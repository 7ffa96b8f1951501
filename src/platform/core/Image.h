#pragma once
// RGBA8 pictures on the CPU: decoded texture files, the placeholder for files that cannot be used,
// and screenshots written as PNG.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace curb {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, top row first

  bool empty() const { return width <= 0 || height <= 0; }
};

/// Largest side accepted for a texture, pixels.
constexpr int kMaxImageSide = 8192;

/// True when the size is 1..kMaxImageSide on both sides and `rgba` holds exactly w * h * 4 bytes.
bool IsValidRgba(int width, int height, std::span<const uint8_t> rgba);

/// How large a decoded picture may be; checked from the file's header before any pixel is decoded.
struct ImageBudget {
  int maxSide = kMaxImageSide;
  size_t maxPixels = size_t(kMaxImageSide) * size_t(kMaxImageSide);
};

enum class ImageFormat { Unknown, Png, Jpeg };
/// The format named by the first bytes (the PNG signature, or a JPEG start-of-image marker).
ImageFormat SniffImageFormat(std::span<const uint8_t> bytes);

/// Decodes a PNG or JPEG file into RGBA8 (nothing else is even looked at). Empty on failure, with the
/// reason in `why`.
Image DecodeImageFile(const std::filesystem::path& file, std::string* why, ImageBudget budget = {});

/// Decodes bytes held in memory (a download), with the same checks. Empty on failure, with the reason.
Image DecodeImageBytes(std::span<const uint8_t> bytes, std::string* why, ImageBudget budget = {});

/// 64 x 64 magenta and black squares: loud on screen, so a missing texture is seen at once.
Image CheckerPlaceholder();

/// Writes `image` as PNG; `flipRows` writes the bottom row first (GL read-backs). False on failure
/// (every write and the close checked; a cut file is removed), with the reason in `why`.
bool WritePng(const std::filesystem::path& file, const Image& image, bool flipRows, std::string* why = nullptr);

}  // namespace curb
