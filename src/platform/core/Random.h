#pragma once
// Uniform random integers from one seedable generator, so a run with --seed repeats exactly.

#include <cstdint>
#include <random>

namespace curb {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  /// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// A float in [min, max].
  float RangeFloat(float min, float max);

 private:
  std::mt19937_64 gen_;
};

}  // namespace curb
