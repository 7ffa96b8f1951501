/*
 * Opens a window and GL renderer for each GUI test, and gives the tests tools to judge pictures.
 * Frames come either from RenderAndRead, inside the test's own process, or from RunProgram, which
 * starts the real binary through the shell and decodes the screenshot it saves. The colour and
 * projection helpers then work on the resulting Image, whichever way it was made.
 */
#include "GuiFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"
#include "support/TestWorld.h"

namespace curb::test {

int ColorDistance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Points outside the image read the nearest edge pixel; the image must hold at least one pixel.
Rgb PixelAt(const Image& image, glm::ivec2 p) {
  p = glm::clamp(p, glm::ivec2(0), glm::ivec2(image.width - 1, image.height - 1));
  const uint8_t* px = &image.rgba[(size_t(p.y) * size_t(image.width) + size_t(p.x)) * 4];
  return {px[0], px[1], px[2]};
}

// Adding a half before truncating rounds to nearest: 0.5 becomes 128.
Rgb ToRgb(glm::vec3 c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

glm::ivec2 ToScreen(const CameraView& camera, glm::ivec2 size, glm::vec3 world) {
  glm::vec3 win = glm::project(world, ViewMatrix(camera), ProjectionMatrix(camera, float(size.x) / float(size.y)),
                               glm::vec4(0, 0, size.x, size.y));
  // glm::project counts y up from the bottom, images count rows down from the top: at height 576,
  // y = 0 is row 575.
  return {int(win.x), size.y - 1 - int(win.y)};
}

std::filesystem::path ShotDir() {
  if (const char* keep = std::getenv("CURB_SHOT_DIR"); keep && *keep) {
    std::filesystem::create_directories(keep);
    return keep;
  }
  static const TempDir dir;  // this test program's own, gone when it exits
  return dir.path();
}

// Samples every fifth pixel. Colours are cut to 5 bits a channel, so faint noise adds few, and
// contrast is the standard deviation of the luminance. An image without pixels fails both checks.
void ExpectNotBlank(const Image& im, const std::string& what) {
  std::set<int> colours;
  double sum = 0, sum2 = 0, n = 0;
  for (size_t i = 0; i < size_t(im.width) * size_t(im.height); i += 5) {
    const uint8_t* p = &im.rgba[i * 4];
    colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    sum += l;
    sum2 += l * l;
    n += 1;
  }
  EXPECT_GT(colours.size(), 150u) << what;
  EXPECT_GT(std::sqrt(sum2 / n - (sum / n) * (sum / n)), 15.0) << what;
}

ProgramShot RunProgram(const std::filesystem::path& dir, const std::string& name, const std::string& args) {
  const std::filesystem::path file = dir / (name + ".png");
  const std::string cmd = std::string("ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy ") + CURB_BINARY + " --data-dir " +
                          (dir / name).string() + " --screenshot " + file.string() + " " + args + " >" +
                          (dir / (name + ".log")).string() + " 2>&1";
  ProgramShot s;
  s.exitCode = WEXITSTATUS(std::system(cmd.c_str()));
  std::string why;
  s.image = DecodeImageFile(file, &why);
  if (const char* keep = std::getenv("CURB_SHOT_DIR"); keep && *keep) {
    // With an error code a failed copy does not throw, so it cannot fail the test.
    std::error_code ec;
    std::filesystem::copy_file(file, ShotDir() / ("curbline-" + name + ".png"),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  return s;
}

void GuiTest::SetUp() {
  std::string why;
  window_ = Window::Open("Curbline GUI test", kWidth, kHeight, &why);
  // Without a window the test is skipped; a window without a renderer is a failure.
  if (!window_) GTEST_SKIP() << why;
  // Each test draws a frame or two: warming the passes in other contexts would only add to its
  // cost (GlWarmUpTest turns it on).
  GlRendererOptions options;
  options.warmUp = false;
  renderer_ = GlRenderer::Create(*window_, &why, std::move(options));
  ASSERT_NE(renderer_, nullptr) << why;
  renderer_->KeepFrames(true);
}

// The renderer goes first, as it was created on the window. Both may be null after a skip.
void GuiTest::TearDown() {
  renderer_.reset();
  window_.reset();
}

Image GuiTest::RenderAndRead(const FrameDesc& frame, int times) {
  InputState input;
  for (int i = 0; i < times; ++i) {
    window_->PumpEvents(input);
    renderer_->Render(frame);
  }
  return renderer_->ReadLastFrame();
}

}  // namespace curb::test
