/*
 * Measures the samples of the built-in sound clips instead of playing them. One table gives the
 * length range and looping of the expected clips: the first test checks length, level and ends of
 * each row, the second the seam of the looping ones. The suite builds one const library and its
 * tests share it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/audio/ClipLibrary.h"

namespace curb {
namespace {

constexpr double kFull = 32768.0;

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loops;
};

const Expected kBuiltIns[] = {
    {"click", 0.01, 0.1, false}, {"coin", 0.2, 1.0, false}, {"win", 1.2, 2.0, false},
    {"fail", 0.8, 2.0, false},   {"music", 2.0, 10.0, true}, {"engine", 0.25, 2.0, true},
    {"hit", 0.2, 0.5, false},    {"boost", 0.3, 0.8, false}, {"beep", 0.05, 0.2, false},
};

// Needs i + 1 to be a valid index. The subtraction is done in int, so a swing from 30000 to -30000
// gives 60000 instead of overflowing 16 bits.
int Step(const std::vector<int16_t>& s, size_t i) { return std::abs(s[i + 1] - s[i]); }

class ClipLibraryTest : public ::testing::Test {
 protected:
  // Built once for the suite, not at program start: every test process would pay for it.
  static void SetUpTestSuite() { library = std::make_unique<const ClipLibrary>(); }
  static void TearDownTestSuite() { library.reset(); }
  static inline std::unique_ptr<const ClipLibrary> library;
};

TEST_F(ClipLibraryTest, EveryBuiltInIsAUsableClip) {
  // The table and the library must grow together: a clip added without a row here fails on the
  // count.
  EXPECT_EQ(library->clips().size(), std::size(kBuiltIns));
  for (const Expected& e : kBuiltIns) {
    SCOPED_TRACE(e.name);
    const AudioClip* clip = library->Find(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_EQ(clip->sampleRate, ClipLibrary::kSampleRate);
    EXPECT_GE(clip->seconds(), e.minSeconds);
    EXPECT_LE(clip->seconds(), e.maxSeconds);

    const auto& s = clip->samples;
    int peak = 0;
    double sum = 0;
    for (int16_t v : s) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      sum += v;
    }
    // With full scale at 32768, the peak must lie from 9831 to 29491.
    EXPECT_LT(peak, 0.9 * kFull) << "no headroom";
    EXPECT_GT(peak, 0.3 * kFull) << "too quiet";
    EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 0.002 * kFull) << "offset from zero";
    EXPECT_LT(std::abs(s.front()), 0.05 * kFull) << "starts with a click";
    EXPECT_LT(std::abs(s.back()), 0.05 * kFull) << "ends with a click";
  }
}

// Going from the last sample back to the first must look like the waveform's own motion just after
// the start, where playback carries on.
TEST_F(ClipLibraryTest, LoopsJoinWithoutAJump) {
  for (const Expected& e : kBuiltIns) {
    if (!e.loops) continue;
    SCOPED_TRACE(e.name);
    const auto& s = library->Find(e.name)->samples;
    const int seam = std::abs(s.front() - s.back());
    const int nearby = std::max(Step(s, 0), Step(s, 1));
    // The fixed part, about 65 units, allows for clips that start almost flat. With a nearby step
    // of 100, a seam of 215 passes and 216 fails.
    EXPECT_LE(seam, 1.5 * nearby + 0.002 * kFull);
  }
}

TEST_F(ClipLibraryTest, UnknownNamesFindNothing) {
  for (const char* name : {"", "Coin", "coin ", "ButtonClickSound"}) {
    EXPECT_EQ(library->Find(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace curb
