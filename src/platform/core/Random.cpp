/*
 * Maps raw 64-bit draws of the seeded generator onto an integer range or a float interval.
 */
#include "platform/core/Random.h"

namespace curb {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own mapping keeps sequences identical across standard libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Draws from limit up are repeated, as they would favour low results. For span 6 the remainder
  // is 3, so the top four values are rejected.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = gen_(); while (v >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::RangeFloat(float min, float max) {
  // The upper 53 bits, scaled by 2^-53, fill a double exactly: unit is at least 0 and below 1.
  double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * unit);
}

}  // namespace curb
