/*
 * Drives the Dear ImGui layer of a NullRenderer without a window. Each Render call runs the UI
 * callback once, using the mouse state set just before it, so a click has to be spread over
 * several frames. The font tests look at what the constructor loaded and logged.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "platform/core/Log.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/UiCanvas.h"

namespace curb {
namespace {

TEST(HeadlessUi, RunsTheCallbackAndButtonsTakeClicks) {
  NullRenderer r({{800, 600}, true});
  ASSERT_NE(r.ui(), nullptr);
  int frames = 0, clicks = 0;
  r.SetUiCallback([&] {
    ++frames;
    ImDrawList* canvas = BeginFullscreenCanvas("##hud", false);
    canvas->AddRectFilled(ImVec2(0, 0), ImVec2(800, 40), IM_COL32(0, 0, 0, 128));
    ImGui::SetCursorPos(ImVec2(100, 100));
    // The button covers x 100 to 300 and y 100 to 180, so (150, 140) is on it and (500, 500) is
    // not.
    if (ImGui::Button("GO", ImVec2(200, 80))) ++clicks;
    EndFullscreenCanvas();
  });
  struct Step {
    glm::vec2 mouse;
    bool down;
  };
  // The mouse moves onto the button, presses and releases there, then does the same outside. Press
  // and release need separate frames, since one frame sees one button state.
  const Step steps[] = {{{10, 10}, false}, {{150, 140}, false}, {{150, 140}, true}, {{150, 140}, false},
                        {{500, 500}, true}, {{500, 500}, false}};
  for (const Step& s : steps) {
    r.ui()->SetHeadlessMouse(s.mouse, s.down);
    r.Render(FrameDesc{});
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(clicks, 1) << "a press and release on the button; the one outside does not count";
}

TEST(HeadlessUi, AMissingFontFallsBackToTheBuiltInOneWithALogLine) {
  // Must exist before the renderer, because fonts are loaded while that is being constructed.
  LogCapture log;
  UiOptions options;
  options.regularFont = "/nonexistent/font.ttf";
  NullRenderer r({{640, 480}, true, options});
  ASSERT_NE(r.ui(), nullptr);
  EXPECT_NE(r.ui()->fonts().regular, nullptr);
  // Without a usable regular font, bold points to the same fallback, so code that asks for bold
  // still gets a font.
  EXPECT_EQ(r.ui()->fonts().bold, r.ui()->fonts().regular);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("/nonexistent/font.ttf cannot be used"));
  bool drew = false;
  r.SetUiCallback([&] { drew = true; ImGui::Text("still fine"); });
  r.Render(FrameDesc{});
  EXPECT_TRUE(drew);
}

TEST(HeadlessUi, LoadsTheGameFontsWhenPresent) {
  // The result depends on fonts installed on the machine, so their absence skips the test and does
  // not fail it.
  if (!std::filesystem::exists(UiOptions{}.regularFont)) GTEST_SKIP() << "DejaVu fonts are not installed";
  LogCapture log;
  NullRenderer r({{640, 480}, true});
  EXPECT_TRUE(log.lines().empty());
  ASSERT_NE(r.ui()->fonts().title, nullptr);
  EXPECT_NE(r.ui()->fonts().bold, r.ui()->fonts().regular);
  EXPECT_FLOAT_EQ(r.ui()->fonts().title->FontSize, UiOptions{}.titleSize);
}

}  // namespace
}  // namespace curb
