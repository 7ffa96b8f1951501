#pragma once
// Mipmap levels made on the CPU. A software rasteriser compiles a shader of its own for
// glGenerateMipmap (a tenth of a second at start-up, before the first frame can show); halving on
// the CPU costs microseconds for the game's small textures.

#include <vector>

#include "platform/core/Image.h"

namespace curb {

/// The levels below `image`, each half the one above it (rounded down, at least 1), down to 1 × 1.
/// Each texel is the mean of the 2 × 2 (or, on an odd side, 3-wide) block above it, so no row or
/// column of the larger level is dropped. Empty for an empty or 1 × 1 image.
std::vector<Image> MipLevelsBelow(const Image& image);

}  // namespace curb
