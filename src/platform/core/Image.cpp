#include "platform/core/Image.h"

#include <cstring>
#include <optional>

#include <stb_image_write.h>

#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"

namespace curb {

bool IsValidRgba(int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
  return rgba.size() == size_t(width) * size_t(height) * 4;
}

Image DecodeImageFile(const std::filesystem::path& file, std::string* why, ImageBudget budget) {
  // A compressed image of the largest allowed size fits well within this.
  constexpr size_t kMaxFileBytes = size_t{256} << 20;
  std::optional<std::string> read = ReadFileBounded(file, kMaxFileBytes, *why);
  if (!read) return {};
  const std::string& text = *read;
  return DecodeImageBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why, budget);
}

Image CheckerPlaceholder() {
  Image image{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
      uint8_t* p = &image.rgba[size_t(y * 64 + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  }
  return image;
}

bool WritePng(const std::filesystem::path& file, const Image& image, bool flipRows, std::string* why) {
  if (!IsValidRgba(image.width, image.height, image.rgba)) {
    if (why) *why = "the picture has no valid size";
    return false;
  }
  const size_t stride = size_t(image.width) * 4;
  std::vector<uint8_t> rows;
  const uint8_t* data = image.rgba.data();
  if (flipRows) {
    rows.resize(image.rgba.size());
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(&rows[size_t(y) * stride], &image.rgba[size_t(image.height - 1 - y) * stride], stride);
    }
    data = rows.data();
  }
  // Encoded in memory and written by us: the encoder's own file writing checks neither its writes
  // nor the close, so a full disk would leave a cut picture reported as saved.
  std::string png;
  auto append = [](void* context, void* bytes, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, data, int(stride))) {
    if (why) *why = "the picture cannot be encoded";
    return false;
  }
  return WriteWholeFile(file, png, why);
}

}  // namespace curb
