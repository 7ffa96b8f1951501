// The free-drive city at the two software-rasteriser levels that draw shadows (2 and 3) looks as it
// did before the renderer was made cheaper: the real program's frame, reduced to a quarter in each
// direction, against a reference kept beside this test (app/looks/city-qN.png).
//
// Remaking a reference (only after a change that is meant to change the picture, looked at by eye):
//   CURB_WRITE_LOOKS=1 xvfb-run -a -s "-screen 0 1280x720x24" tests/gui/curbline_gui_tests --gtest_filter='CityLooks*'

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "GuiFixture.h"
#include "platform/core/Image.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

constexpr int kReduce = 4;  // 1280 x 720 to 320 x 180: small files, and single-pixel noise averages out

// The mean of each kReduce x kReduce block.
Image Reduced(const Image& im) {
  Image out{im.width / kReduce, im.height / kReduce, {}};
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kReduce; ++dy) {
          for (int dx = 0; dx < kReduce; ++dx) {
            sum += im.rgba[(size_t(y * kReduce + dy) * size_t(im.width) + size_t(x * kReduce + dx)) * 4 + size_t(c)];
          }
        }
        out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + kReduce * kReduce / 2) / (kReduce * kReduce));
      }
    }
  }
  return out;
}

struct Difference {
  double mean = 0;       // mean absolute difference per colour channel, 0..255
  double changed = 0;    // share of reduced pixels whose largest channel difference is over kChanged
};
constexpr int kChanged = 24;

Difference Compare(const Image& a, const Image& b) {
  Difference d;
  const size_t n = size_t(a.width) * size_t(a.height);
  long long sum = 0;
  size_t changed = 0;
  for (size_t i = 0; i < n; ++i) {
    int largest = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int diff = std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c]));
      sum += diff;
      largest = std::max(largest, diff);
    }
    changed += largest > kChanged;
  }
  d.mean = double(sum) / double(n * 3);
  d.changed = double(changed) / double(n);
  return d;
}

// For scale, after the reduction: the city without any shadow differs from the reference by a mean
// of 0.82 and 2.0% changed pixels, quality 2 from quality 3 by a mean of 0.57. The limits leave
// room for a shadow edge or a smoothed edge a texel off, not for a shadow lost or a pass missing.
constexpr double kMaxMean = 0.3;
constexpr double kMaxChanged = 0.005;

TEST(CityLooks, QualityTwoAndThreeLookAsTheReference) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  const bool write = std::getenv("CURB_WRITE_LOOKS") != nullptr;
  TempDir dir;
  // 20 frames: the car has settled on its start and the "Get ready" panel is up, the same on every
  // run (a timed run steps a fixed 1/60 s); two runs of one build do not differ at all.
  for (int quality : {2, 3}) {
    const std::string what = "quality " + std::to_string(quality);
    ProgramShot shot = RunProgram(dir.path(), "city" + std::to_string(quality),
                                  "--ad-server file://" + (dir.path() / "no-ads").string() +
                                      " --pref PolicyCheck=1 --scene FreeWorldScene --pref ModeSelection=2 --frames 20 --quality " +
                                      std::to_string(quality));
    ASSERT_EQ(shot.exitCode, 0) << what;
    ASSERT_EQ(shot.image.width, 1280) << what << ": the reference is of a 1280 x 720 window";
    ASSERT_EQ(shot.image.height, 720) << what;
    const Image reduced = Reduced(shot.image);
    const std::filesystem::path reference = std::filesystem::path(CURB_TEST_LOOKS) / ("city-q" + std::to_string(quality) + ".png");
    if (write) {
      ASSERT_TRUE(WritePng(reference, reduced, false)) << reference;
      continue;
    }
    std::string why;
    const Image want = DecodeImageFile(reference, &why);
    ASSERT_EQ(want.width, reduced.width) << reference << ": " << why;
    ASSERT_EQ(want.height, reduced.height) << reference;
    const Difference d = Compare(reduced, want);
    std::printf("%s: mean difference %.3f, %.3f%% of pixels changed\n", what.c_str(), d.mean, 100 * d.changed);
    EXPECT_LT(d.mean, kMaxMean) << what;
    EXPECT_LT(d.changed, kMaxChanged) << what;
  }
}

}  // namespace
}  // namespace curb::test
