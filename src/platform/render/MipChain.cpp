#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace curb {
namespace {

// The source texels [first, last) that fold into texel `i` of a side halved from `from`: pairs, with
// the odd last texel joining the final pair.
void Span(int i, int from, int to, int* first, int* last) {
  *first = i * 2;
  *last = (i == to - 1) ? from : std::min(from, *first + 2);
  if (*last <= *first) *last = *first + 1;
}

Image Halve(const Image& src) {
  Image dst;
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.rgba.resize(size_t(dst.width) * size_t(dst.height) * 4);
  for (int y = 0; y < dst.height; ++y) {
    int y0, y1;
    Span(y, src.height, dst.height, &y0, &y1);
    for (int x = 0; x < dst.width; ++x) {
      int x0, x1;
      Span(x, src.width, dst.width, &x0, &x1);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* row = src.rgba.data() + (size_t(sy) * size_t(src.width) + size_t(x0)) * 4;
        for (int sx = x0; sx < x1; ++sx, row += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
        }
      }
      const unsigned n = unsigned((y1 - y0) * (x1 - x0));
      uint8_t* out = dst.rgba.data() + (size_t(y) * size_t(dst.width) + size_t(x)) * 4;
      for (int c = 0; c < 4; ++c) out[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
  return dst;
}

}  // namespace

std::vector<Image> MipLevelsBelow(const Image& image) {
  std::vector<Image> levels;
  if (image.empty() || !IsValidRgba(image.width, image.height, image.rgba)) return levels;
  levels.reserve(32);  // at most log2(kMaxImageSide) + 1 levels: `above` never moves
  const Image* above = &image;
  while (above->width > 1 || above->height > 1) {
    levels.push_back(Halve(*above));
    above = &levels.back();
  }
  return levels;
}

}  // namespace curb
