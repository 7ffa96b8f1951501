#pragma once
// The windowed renderer: OpenGL 3.3 core. A sky gradient, items lit by one sun with soft sky fill,
// distance fog, shadow map at the higher quality levels, one instanced draw per group of items
// sharing mesh and texture, then the UI (Dear ImGui) on top at full window resolution.

#include <future>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/UiContext.h"

namespace curb {

class Window;

struct GlRendererOptions {
  int quality = kDefaultQuality;
  /// The level the first frame is drawn at when the caller knows it is not `quality` (the menu puts
  /// its own in force before its first frame); negative: `quality`. Its passes are built and
  /// warmed first.
  int firstFrameQuality = -1;
  UiOptions ui;
  bool singleDraws = false;  ///< one draw call per batch even where the GL has multi-draw (to compare the two)
  /// The UI's fonts, when the caller started baking them (BakeFonts with `ui`) before the window.
  std::future<std::unique_ptr<BakedFonts>> fonts;
  /// Where linked shader programs are kept for the next start (empty: compiled every start), and the
  /// game version a kept one must come from.
  std::filesystem::path programBinaries;
  std::string gameVersion;
  /// Worker contexts warm the passes while the first frame is prepared (GlWarmUp.h); off: each
  /// pass compiles at its first draw.
  bool warmUp = true;
};

class GlRenderer : public Renderer {
 public:
  /// Needs the window's context current; the window must outlive the renderer. Returns null, with the reason in `whyNot`, when the
  /// shaders or framebuffers cannot be made.
  static std::unique_ptr<GlRenderer> Create(Window& window, std::string* whyNot, GlRendererOptions options = {});
  ~GlRenderer() override;

  /// Keeps a copy of each frame as shown, for ReadLastFrame and SaveScreenshot (tests, screenshot
  /// runs); off by default, since reading the window back costs a software GL a millisecond or two.
  void KeepFrames(bool keep);
  /// Writes the last frame exactly as shown (3D and UI) as PNG; needs KeepFrames.
  bool SaveScreenshot(const std::filesystem::path& file) override;
  glm::ivec2 viewportSize() const override;
  /// The last kept frame's pixels (RGBA8, top row first); empty before the first or without KeepFrames.
  Image ReadLastFrame() const;

  UiContext* ui() const;
  void* UiTexture(int id) const override;
  /// The driver's name for the GPU, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string gpuName() const;
  /// Each run of batches sharing a texture goes to the GL as one multi-draw (GL 4.3 and not turned off).
  bool multiDraws() const override;
  /// Passes were warmed by worker contexts before the first frame, and every worker drew them all.
  bool warmedUp() const;

 protected:
  void Draw(const FrameDesc& frame, const CameraView& camera) override;
  void UploadTexture(int id, const Image& image) override;
  void UploadMesh(MeshKind id, const MeshData& data) override;
  void OnQualityChanged() override;

 private:
  struct Gl;
  explicit GlRenderer(Window& window);
  /// A frame goes on screen when the next one starts drawing into the window (the first at once);
  /// this shows a queued one.
  void PresentPending();

  Window& window_;
  std::unique_ptr<Gl> gl_;
  bool keepFrames_ = false;
  bool shownOnce_ = false;
  bool presentPending_ = false;
};

}  // namespace curb
