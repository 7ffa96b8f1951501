#pragma once
// A real window with the GL renderer for one test; skips the test when there is no display.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace curb::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

/// Largest channel difference.
int ColorDistance(Rgb a, Rgb b);
Rgb PixelAt(const Image& image, glm::ivec2 p);
Rgb ToRgb(glm::vec3 srgb01);
/// Pixel (top-left origin) where `world` appears through `camera` on a `size` framebuffer.
glm::ivec2 ToScreen(const CameraView& camera, glm::ivec2 size, glm::vec3 world);
/// Folder for screenshots: $CURB_SHOT_DIR when set (kept for a person to look at), else a
/// temporary folder of this test program's own.
std::filesystem::path ShotDir();

/// Many colours and real contrast: a blank, cleared or single-colour frame fails.
void ExpectNotBlank(const Image& image, const std::string& what);

struct ProgramShot {
  Image image;
  int exitCode = -1;
};
/// Runs the real program in its window with `args` (which must hold --frames), on a data folder of
/// its own below `dir`, and reads the screenshot it saves; with $CURB_SHOT_DIR set a copy is kept
/// there as curbline-NAME.png for a person to look at.
ProgramShot RunProgram(const std::filesystem::path& dir, const std::string& name, const std::string& args);

class GuiTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 576;

  void SetUp() override;
  void TearDown() override;
  /// Renders `frame` `times` times and returns the last frame's pixels.
  Image RenderAndRead(const FrameDesc& frame, int times = 2);

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace curb::test
