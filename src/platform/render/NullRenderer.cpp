/*
 * Stands in for drawing: an uploaded texture leaves only its size behind, and Draw merely runs the
 * UI callback, provided the constructor created a UI.
 */
#include "platform/render/NullRenderer.h"

#include "platform/core/Log.h"

namespace curb {

NullRenderer::NullRenderer(NullRendererOptions options) : options_(std::move(options)) {
  if (options_.runUi) ui_ = UiContext::Create(nullptr, options_.ui);
}

NullRenderer::~NullRenderer() = default;

bool NullRenderer::SaveScreenshot(const std::filesystem::path& file) {
  Log::Warning("Render: no screenshot " + file.string() + " in headless mode (nothing is drawn)");
  return false;
}

glm::ivec2 NullRenderer::textureSize(int id) const {
  return id >= 0 && id < int(textureSizes_.size()) ? textureSizes_[id] : glm::ivec2(0);
}

void NullRenderer::Draw(const FrameDesc&, const CameraView&) {
  if (!ui_) return;
  // The time step is fixed at 1/60 s, whatever time has really passed.
  ui_->BeginFrame(options_.viewport, 1.0f / 60.0f);
  RunUiCallback();
  ui_->EndFrame();
}

void NullRenderer::UploadTexture(int id, const Image& image) {
  // Ids index the vector directly; slots skipped while growing stay 0 x 0.
  if (id >= int(textureSizes_.size())) textureSizes_.resize(id + 1);
  textureSizes_[id] = {image.width, image.height};
}

}  // namespace curb
