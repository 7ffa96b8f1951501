// The first frame after the passes were warmed in worker contexts is the frame drawn without them.

#include <gtest/gtest.h>

#include <imgui.h>

#include "DemoScene.h"
#include "GuiFixture.h"
#include "platform/render/GlWarmUp.h"

namespace curb::test {
namespace {

class GlWarmUpTest : public GuiTest {
 protected:
  // A fresh renderer's first frame: the demo scene with a line of UI text over it.
  Image FirstFrame(bool warmUp) {
    renderer_.reset();
    std::string why;
    GlRendererOptions options;
    options.quality = 2;
    options.warmUp = warmUp;
    renderer_ = GlRenderer::Create(*window_, &why, std::move(options));
    EXPECT_NE(renderer_, nullptr) << why;
    if (!renderer_) return {};
    renderer_->KeepFrames(true);
    renderer_->SetUiCallback([] {
      ImGui::SetNextWindowPos(ImVec2(30, 30));
      ImGui::Begin("hud", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
      ImGui::TextUnformatted("FIRST FRAME");
      ImGui::End();
    });
    return RenderAndRead(MakeDemoScene(*renderer_).frame, 1);
  }
};

TEST_F(GlWarmUpTest, WarmedFirstFrameEqualsTheColdOne) {
  const bool software = IsSoftwareRasteriser(renderer_->gpuName());
  const WarmUpPlan plan = PlanWarmUp(QualityForLevel(2, software), software, WarmUpEnvironment::FromProcess(), 8);
  if (plan.groups.empty()) GTEST_SKIP() << "no warm-up here: " << plan.whyNone;
  const Image warmed = FirstFrame(true);
  EXPECT_TRUE(renderer_->warmedUp()) << "a worker context missed a pass";
  const Image cold = FirstFrame(false);
  EXPECT_FALSE(renderer_->warmedUp());
  ExpectNotBlank(warmed, "the warmed first frame");
  ASSERT_EQ(warmed.rgba.size(), cold.rgba.size());
  EXPECT_TRUE(warmed.rgba == cold.rgba) << "the warm-up changed the first frame";
}

}  // namespace
}  // namespace curb::test
