#include "GuiFixture.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CameraMath.h"

namespace curb::test {

int ColorDistance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

Rgb PixelAt(const Image& image, glm::ivec2 p) {
  p = glm::clamp(p, glm::ivec2(0), glm::ivec2(image.width - 1, image.height - 1));
  const uint8_t* px = &image.rgba[(size_t(p.y) * size_t(image.width) + size_t(p.x)) * 4];
  return {px[0], px[1], px[2]};
}

Rgb ToRgb(glm::vec3 c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

glm::ivec2 ToScreen(const CameraView& camera, glm::ivec2 size, glm::vec3 world) {
  glm::vec3 win = glm::project(world, ViewMatrix(camera), ProjectionMatrix(camera, float(size.x) / float(size.y)),
                               glm::vec4(0, 0, size.x, size.y));
  return {int(win.x), size.y - 1 - int(win.y)};
}

std::filesystem::path ShotDir() {
  auto dir = std::filesystem::temp_directory_path() / "curbline-gui";
  std::filesystem::create_directories(dir);
  return dir;
}

void GuiTest::SetUp() {
  std::string why;
  window_ = Window::Open("Curbline GUI test", kWidth, kHeight, &why);
  if (!window_) GTEST_SKIP() << why;
  renderer_ = GlRenderer::Create(*window_, &why);
  ASSERT_NE(renderer_, nullptr) << why;
}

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
