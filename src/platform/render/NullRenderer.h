#pragma once
// The headless renderer: works out visibility and the draws a window would make, draws nothing.
// Optionally runs the UI callback in a headless ImGui frame so UI code is exercised too.

#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/UiContext.h"

namespace curb {

struct NullRendererOptions {
  glm::ivec2 viewport{1280, 720};  ///< the pretend window, for the aspect ratio and the UI
  bool runUi = false;              ///< run the UI callback inside a headless ImGui frame
  UiOptions ui;
};

class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(NullRendererOptions options = {});
  ~NullRenderer() override;

  bool SaveScreenshot(const std::filesystem::path& file) override;
  glm::ivec2 viewportSize() const override { return options_.viewport; }
  void SetViewportSize(glm::ivec2 size) { options_.viewport = size; }

  /// Size of a created texture (0 x 0 for an unknown id).
  glm::ivec2 textureSize(int id) const;
  /// The headless UI, or null when runUi is off.
  UiContext* ui() const { return ui_.get(); }

 protected:
  void Draw(const FrameDesc& frame, const CameraView& camera) override;
  void UploadTexture(int id, const Image& image) override;

 private:
  NullRendererOptions options_;
  std::unique_ptr<UiContext> ui_;
  std::vector<glm::ivec2> textureSizes_;
};

}  // namespace curb
