#pragma once
// The renderer the engine talks to. Each frame it gets a FrameDesc, works out which items the camera
// sees (the same way with or without a GPU) and, for the GL renderer, draws them and the UI.
//
// Per frame: Render(frame); afterwards visibility()[i] tells whether frame.items[i] was seen, and
// stats() how much work it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/DrawBatches.h"
#include "platform/render/FrameDesc.h"
#include "platform/core/Image.h"
#include "platform/render/Quality.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/Visibility.h"

namespace curb {

struct MeshData;

struct RenderStats {
  int items = 0;            ///< items in the frame
  int visibleItems = 0;     ///< of those, seen by the camera
  int drawCalls = 0;        ///< 3D pass: the sky plus one per run of batches sharing a texture (multi-draw), or
                            ///< per batch where the GL has no multi-draw
  int batches = 0;          ///< 3D pass: groups of visible items sharing mesh and texture (instanced draws)
  int shadowDrawCalls = 0;  ///< shadow pass: one multi-draw, or one per mesh among the casters without it
  int shadowCasters = 0;
  double cpuMs = 0;         ///< wall time spent inside Render, milliseconds
};

/// The draws of one frame, worked out the same way by every renderer.
struct FramePlan {
  BatchList scene;          ///< visible items
  BatchList shadow;         ///< shadow casters inside the light's box
  bool shadows = false;     ///< the quality level draws shadows and the light comes from above
  ShadowView shadowView;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Works out visibility, then draws (GL) the 3D pass and the UI.
  void Render(const FrameDesc& frame);

  /// A texture from RGBA8 pixels, top row first. Bad sizes give the checker placeholder and a log line.
  int CreateTexture(int width, int height, std::span<const uint8_t> rgba);
  /// A texture from an image file; one that cannot be decoded gives the checker placeholder and a log line.
  int LoadTexture(const std::filesystem::path& file);
  /// The same for an image already decoded from `file` (empty when it could not be, with `why`).
  int AddDecodedTexture(const std::filesystem::path& file, const Image& image, const std::string& why);
  /// Puts new pixels into an existing texture (a bad image gives the checker placeholder).
  void ReplaceTexture(int id, const Image& image);
  int textureCount() const { return textureCount_; }
  /// A mesh of its own (a model's part); its id counts up from MeshKind::Count.
  MeshKind RegisterMesh(const MeshData& data);
  int meshCount() const { return int(meshBounds_.size()); }
  /// Model-space bounds of a built-in or registered mesh (the unit box for an unknown one).
  const Aabb& BoundsOf(MeshKind mesh) const;
  /// Pixel size of a texture (0 x 0 for an unknown id).
  glm::ivec2 TextureSize(int id) const;

  /// Graphics quality 0..5 (clamped); see Quality.h for what each level does.
  void SetQuality(int level);
  /// Draws on a software rasteriser: the quality levels trade what costs it most (see Quality.h).
  void SetSoftwareRasteriser(bool on);
  bool softwareRasteriser() const { return softwareRasteriser_; }
  /// The player's render scale, 0.5..1, on top of the quality level's.
  void SetRenderScale(float factor);
  float renderScaleFactor() const { return scaleFactor_; }
  int quality() const { return quality_; }
  const QualitySettings& qualitySettings() const { return settings_; }

  /// Drawn inside the UI frame after the 3D pass, every frame (ImGui calls go here).
  void SetUiCallback(std::function<void()> callback) { uiCallback_ = std::move(callback); }

  /// Saves the last frame as PNG. False, with a log line, when there is none (headless).
  virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
  /// The size of what is drawn, pixels (the window's framebuffer, or the null renderer's chosen size).
  virtual glm::ivec2 viewportSize() const = 0;

  /// One entry per item of the last frame: 1 seen, 0 not.
  const std::vector<uint8_t>& visibility() const { return visible_; }
  const RenderStats& stats() const { return stats_; }
  const FramePlan& plan() const { return plan_; }
  /// World boxes of the last frame's items, in item order.
  const std::vector<CullBox>& worldBoxes() const { return boxes_; }
  /// Width / height of what is drawn.
  float Aspect() const;
  /// What ImGui draws a texture with (the GL texture name); null when nothing is drawn.
  virtual void* UiTexture(int /*id*/) const { return nullptr; }

 protected:
  Renderer();
  /// Draws the frame; visibility, world boxes and the sanitised camera are ready.
  virtual void Draw(const FrameDesc& frame, const CameraView& camera) = 0;
  /// Makes a texture of a valid image; returns its id (ids count up from 0 in creation order).
  virtual void UploadTexture(int id, const Image& image) = 0;
  /// Makes a registered mesh drawable (nothing to do without a GPU).
  virtual void UploadMesh(MeshKind /*id*/, const MeshData& /*data*/) {}
  virtual void OnQualityChanged() {}
  /// Whether Draw submits each run of batches sharing a texture as one multi-draw (GL 4.3); the null
  /// renderer counts as the GL path it stands for.
  virtual bool multiDraws() const { return true; }

  bool IsTexture(int id) const { return id >= 0 && id < textureCount_; }
  void RunUiCallback() const { if (uiCallback_) uiCallback_(); }
  bool hasUiCallback() const { return static_cast<bool>(uiCallback_); }
  /// Logs once per texture id that an item refers to a texture that was never made.
  void ReportMissingTexture(int id);

  RenderStats stats_;

 private:
  void CheckFrame(const FrameDesc& frame);
  void PlanShadows(const FrameDesc& frame, const CameraView& camera);
  int AddTexture(const Image& image);

  int quality_ = kDefaultQuality;
  float scaleFactor_ = 1.0f;
  bool softwareRasteriser_ = false;
  QualitySettings settings_;
  std::function<void()> uiCallback_;
  int textureCount_ = 0;
  std::vector<glm::ivec2> textureSizes_;
  std::vector<Aabb> meshBounds_;
  std::vector<CullBox> boxes_;
  std::vector<uint8_t> visible_;
  std::vector<uint8_t> casters_;
  FramePlan plan_;
  std::set<int> reportedTextures_;
  bool reportedLayer_ = false;
  bool reportedCamera_ = false;
  bool reportedMesh_ = false;
};

}  // namespace curb
