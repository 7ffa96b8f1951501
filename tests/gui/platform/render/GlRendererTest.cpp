#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>

#include "DemoScene.h"
#include "GuiFixture.h"
#include "platform/core/Log.h"
#include "platform/render/CameraMath.h"

namespace curb::test {
namespace {

struct ButtonRect {
  glm::ivec2 min{0}, max{0};
};

// Luminance spread and colour variety: a blank or single-colour frame fails both.
void ExpectNotBlank(const Image& image) {
  std::set<int> colours;
  double sum = 0, sum2 = 0;
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; i += 7) {
    const uint8_t* p = &image.rgba[i * 4];
    colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    sum += l;
    sum2 += l * l;
  }
  double count = double((n + 6) / 7);
  double stddev = std::sqrt(sum2 / count - (sum / count) * (sum / count));
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(stddev, 15.0);
}

class GlRendererTest : public GuiTest {};

TEST_F(GlRendererTest, DrawsSkyObjectsAndTheUiButton) {
  DemoScene scene = MakeDemoScene(*renderer_);
  ButtonRect button;
  renderer_->SetUiCallback([&] {
    ImGui::SetNextWindowPos(ImVec2(40, 40));
    ImGui::Begin("hud", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushFont(renderer_->ui()->fonts().bold);
    ImGui::Button("PLAY", ImVec2(220, 72));
    ImGui::PopFont();
    button = {{int(ImGui::GetItemRectMin().x), int(ImGui::GetItemRectMin().y)},
              {int(ImGui::GetItemRectMax().x), int(ImGui::GetItemRectMax().y)}};
    ImGui::End();
  });
  renderer_->SetQuality(4);
  Image shot = RenderAndRead(scene.frame, 3);
  ASSERT_FALSE(shot.empty());
  ASSERT_TRUE(renderer_->SaveScreenshot(ShotDir() / "scene.png"));
  std::printf("screenshot: %s, %d draw calls for %d items, %.2f ms\n", (ShotDir() / "scene.png").c_str(),
              renderer_->stats().drawCalls, renderer_->stats().items, renderer_->stats().cpuMs);

  // The saved file is the frame we read.
  std::string why;
  Image saved = DecodeImageFile(ShotDir() / "scene.png", &why);
  ASSERT_EQ(saved.width, shot.width) << why;
  EXPECT_EQ(saved.rgba, shot.rgba);

  ExpectNotBlank(shot);

  // Instancing: one draw per distinct look (plus the sky), however many items share it.
  EXPECT_LE(renderer_->stats().drawCalls, scene.distinctLooks + 1);
  EXPECT_GT(renderer_->stats().items, 8 * renderer_->stats().drawCalls);

  // Sky: darker blue overhead, turning to the horizon colour near eye level.
  const CameraView& cam = scene.frame.camera;
  const glm::ivec2 size{shot.width, shot.height};
  // Straight down the street the view ends in haze, at the horizon.
  glm::ivec2 horizon = ToScreen(cam, size, cam.position + glm::vec3(0, 0, -2000));
  Rgb top = PixelAt(shot, {horizon.x, 4});
  Rgb nearHorizon = PixelAt(shot, {horizon.x, horizon.y - 6});
  const Rgb skyTop = ToRgb(scene.frame.sky.top), skyHorizon = ToRgb(scene.frame.sky.horizon);
  EXPECT_LT(ColorDistance(top, skyTop), ColorDistance(top, skyHorizon));
  EXPECT_LT(ColorDistance(nearHorizon, skyHorizon), 30);
  EXPECT_GT(ColorDistance(top, nearHorizon), 25);
  EXPECT_GT(top.b, top.r);

  // Objects: where the car and the tower stand, the frame differs from the bare sky.
  FrameDesc skyOnly = scene.frame;
  skyOnly.items.clear();
  Image bare = RenderAndRead(skyOnly, 1);
  std::vector<glm::ivec2> objects = {ToScreen(cam, size, scene.carCenter)};
  for (glm::vec3 roof : scene.rooftops) {
    if (glm::distance(roof, cam.position) > 70) continue;  // far ones fade into the haze
    glm::ivec2 p = ToScreen(cam, size, roof);
    if (p.x > 0 && p.x < size.x && p.y > 0 && p.y < horizon.y) objects.push_back(p);  // seen against the sky
  }
  ASSERT_GE(objects.size(), 2u);
  for (glm::ivec2 p : objects) {
    EXPECT_GT(ColorDistance(PixelAt(shot, p), PixelAt(bare, p)), 40) << "at " << p.x << "," << p.y;
  }

  // The button shows in its colour (left of its label).
  ASSERT_GT(button.max.x - button.min.x, 100);
  Rgb inButton = PixelAt(shot, {button.min.x + 14, (button.min.y + button.max.y) / 2});
  const ImVec4 c = ImGui::GetStyle().Colors[ImGuiCol_Button];
  EXPECT_LT(ColorDistance(inButton, ToRgb({c.x, c.y, c.z})), 12);
}

TEST_F(GlRendererTest, ShadowsDarkenTheGroundOnlyAtQualityLevelsWithShadows) {
  FrameDesc f;
  f.items.push_back({MeshKind::Plane, glm::scale(glm::mat4(1), glm::vec3(200, 1, 200)), {0.6f, 0.6f, 0.6f, 1}});
  const glm::vec3 towerCenter{0, 4, -10};
  f.items.push_back({MeshKind::Box, glm::scale(glm::translate(glm::mat4(1), towerCenter), glm::vec3(2, 8, 2)),
                     {0.8f, 0.3f, 0.3f, 1}});
  f.lightDir = {0.6f, -0.7f, 0.3f};
  f.camera.position = {6, 6, 8};
  f.camera.rotation = glm::quatLookAt(glm::normalize(glm::vec3(4, 0, -8) - f.camera.position), glm::vec3(0, 1, 0));
  // Where the tower's middle throws its shadow on the ground.
  glm::vec3 d = glm::normalize(f.lightDir);
  glm::vec3 shadowPoint = towerCenter + d * (towerCenter.y / -d.y);
  glm::vec3 litPoint = shadowPoint + glm::vec3(0, 0, 4);

  renderer_->SetQuality(0);
  Image low = RenderAndRead(f);
  const glm::ivec2 size{low.width, low.height};
  EXPECT_EQ(size, window_->drawableSize()) << "low render scale still fills the window";
  EXPECT_EQ(renderer_->stats().shadowDrawCalls, 0);
  renderer_->SetQuality(5);
  Image high = RenderAndRead(f);
  EXPECT_GT(renderer_->stats().shadowDrawCalls, 0);
  WritePng(ShotDir() / "shadow.png", high, false);

  glm::ivec2 shade = ToScreen(f.camera, size, shadowPoint), lit = ToScreen(f.camera, size, litPoint);
  Rgb lowShade = PixelAt(low, shade), highShade = PixelAt(high, shade);
  EXPECT_LT(ColorDistance(lowShade, PixelAt(low, lit)), 12) << "no shadow without a shadow map";
  EXPECT_GT(lowShade.g - highShade.g, 30) << "the shadow darkens the ground";
  EXPECT_LT(ColorDistance(PixelAt(high, lit), PixelAt(low, lit)), 12) << "lit ground stays as it was";
}

TEST_F(GlRendererTest, UndecodableTextureShowsTheCheckerPlaceholder) {
  const auto file = ShotDir() / "not-an-image.png";
  { std::FILE* out = std::fopen(file.c_str(), "wb"); std::fputs("this is text", out); std::fclose(out); }
  LogCapture log;
  int texture = renderer_->LoadTexture(file);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("not-an-image.png"));

  FrameDesc f;
  f.fogEnd = 0;  // no fog
  f.ambient = 1;
  f.lightDir = {0, -1, -1};  // from above the camera: evenly lit, no highlight on the face
  f.items.push_back({MeshKind::Box, glm::scale(glm::translate(glm::mat4(1), glm::vec3(0, 0, -3)), glm::vec3(6, 6, 1)),
                     {1, 1, 1, 1}, texture});
  renderer_->SetQuality(2);
  Image shot = RenderAndRead(f);
  int magenta = 0, black = 0, total = 0;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 3) {
    for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 3) {
      Rgb p = PixelAt(shot, {x, y});
      magenta += p.r > 150 && p.b > 150 && p.g < 90;
      black += p.r < 50 && p.g < 50 && p.b < 50;
      ++total;
    }
  }
  EXPECT_GT(magenta, total / 4);
  EXPECT_GT(black, total / 4);
}

// A GPU lights per pixel, a software rasteriser per vertex with one shadow tap; this machine's GL is
// told it is a GPU for the first picture, so both shader sets build here and show the same scene.
TEST_F(GlRendererTest, PerPixelAndPerVertexLightingBuildAndShowTheSameScene) {
  LogCapture log;
  DemoScene scene = MakeDemoScene(*renderer_);
  renderer_->SetQuality(2);
  renderer_->SetSoftwareRasteriser(false);
  ASSERT_FALSE(renderer_->qualitySettings().vertexLighting);
  const Image perPixel = RenderAndRead(scene.frame, 2);
  renderer_->SetSoftwareRasteriser(true);
  ASSERT_TRUE(renderer_->qualitySettings().vertexLighting);
  const Image perVertex = RenderAndRead(scene.frame, 2);
  EXPECT_FALSE(log.Contains("does not build")) << "a shader set failed to build";
  ExpectNotBlank(perPixel);
  ExpectNotBlank(perVertex);
  ASSERT_EQ(perPixel.rgba.size(), perVertex.rgba.size());
  // Highlights and shadow edges differ a little; the picture does not.
  double diff = 0;
  size_t far = 0;
  for (size_t i = 0; i < perPixel.rgba.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(perPixel.rgba[i + k]) - int(perVertex.rgba[i + k])));
    diff += d;
    if (d > 40) ++far;
  }
  const size_t pixels = perPixel.rgba.size() / 4;
  EXPECT_LT(diff / double(pixels), 4.0) << "mean difference per pixel";
  EXPECT_LT(far, pixels / 50) << "pixels far apart between the two lightings";
}

TEST_F(GlRendererTest, MultiDrawShowsTheSamePictureAsOneDrawPerBatchInFewerCalls) {
  if (!renderer_->multiDraws()) GTEST_SKIP() << "this GL has no multi-draw";
  renderer_->SetQuality(2);
  Image multi = RenderAndRead(MakeDemoScene(*renderer_).frame, 2);
  const RenderStats multiStats = renderer_->stats();
  // The same scene through a renderer that submits every batch on its own.
  renderer_.reset();
  std::string why;
  GlRendererOptions options;
  options.quality = 2;
  options.singleDraws = true;
  renderer_ = GlRenderer::Create(*window_, &why, std::move(options));
  ASSERT_NE(renderer_, nullptr) << why;
  ASSERT_FALSE(renderer_->multiDraws());
  renderer_->KeepFrames(true);
  Image single = RenderAndRead(MakeDemoScene(*renderer_).frame, 2);
  const RenderStats singleStats = renderer_->stats();

  EXPECT_EQ(multiStats.batches, singleStats.batches);
  EXPECT_EQ(singleStats.drawCalls, singleStats.batches + 1);
  EXPECT_LT(multiStats.drawCalls, singleStats.drawCalls);
  ASSERT_EQ(multi.rgba.size(), single.rgba.size());
  size_t differ = 0;
  for (size_t i = 0; i < multi.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(multi.rgba[i + k]) - int(single.rgba[i + k])) > 2) {
        ++differ;
        break;
      }
  EXPECT_LT(differ, multi.rgba.size() / 4 / 1000) << "pixels that differ between the two ways of drawing";
}

}  // namespace
}  // namespace curb::test
