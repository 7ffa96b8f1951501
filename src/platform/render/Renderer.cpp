#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshData.h"

namespace curb {

// Bounds of the built-in meshes are stored in enum order, so a MeshKind is also the index of its
// box. Registered meshes continue after them.
Renderer::Renderer() : settings_(QualityForLevel(kDefaultQuality)) {
  for (int k = 0; k < int(MeshKind::Count); ++k) meshBounds_.push_back(MeshBounds(MeshKind(k)));
}

MeshKind Renderer::RegisterMesh(const MeshData& data) {
  // Taken before the push, so the id equals the index the new bounds are about to get.
  const auto id = MeshKind(meshBounds_.size());
  meshBounds_.push_back(MeshBounds(data));
  UploadMesh(id, data);
  return id;
}

// An id that was never registered gets the bounds of entry 0 instead of reading past the end.
const Aabb& Renderer::BoundsOf(MeshKind mesh) const {
  size_t i = size_t(mesh);
  return meshBounds_[i < meshBounds_.size() ? i : 0];
}

void Renderer::Render(const FrameDesc& frame) {
  auto start = std::chrono::steady_clock::now();
  CheckFrame(frame);
  CameraView camera = SanitisedCamera(frame.camera);

  // One box per item in the same order; visible_, casters_ and RenderSystem's tracking all rely on
  // that shared index.
  boxes_.resize(frame.items.size());
  for (size_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    boxes_[i] = {Aabb::Transformed(BoundsOf(item.mesh), item.model), item.layer};
  }
  ComputeVisibility(camera, Aspect(), boxes_, visible_, settings_.drawDistance);
  // Boxes and visibility are already up to date at this point, so notifications about what is in
  // view work without drawing.
  if (!drawing_) return;  // the stats stay the last drawn frame's
  BuildBatches(frame.items, visible_, {textureCount_, false, meshCount(), boxes_, camera.position, softwareRasteriser_},
               plan_.scene);
  // The items are searched only when some batch ended up with the placeholder. An item may also
  // ask for the placeholder itself, hence the check of each id.
  for (const DrawBatch& b : plan_.scene.batches) {
    if (b.texture == kPlaceholderTexture) {
      for (const DrawItem& item : frame.items) {
        if (item.texture >= textureCount_) ReportMissingTexture(item.texture);
      }
    }
  }
  PlanShadows(frame, camera);

  // Resetting everything leaves the shadow counts at 0 in a frame without shadows.
  stats_ = {};
  stats_.items = static_cast<int>(frame.items.size());
  for (uint8_t v : visible_) stats_.visibleItems += v;
  stats_.batches = static_cast<int>(plan_.scene.batches.size());
  stats_.drawCalls = 1 + (multiDraws() ? CountDrawRuns(plan_.scene) : stats_.batches);
  if (plan_.shadows) {
    stats_.shadowDrawCalls = multiDraws() ? CountDrawRuns(plan_.shadow) : static_cast<int>(plan_.shadow.batches.size());
    stats_.shadowCasters = static_cast<int>(plan_.shadow.instances.size());
  }
  Draw(frame, camera);
  stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Renderer::PlanShadows(const FrameDesc& frame, const CameraView& camera) {
  // The direction is the way the light travels, so a sun overhead has y = −1. The length is tested
  // before normalising, since a zero vector would give NaN. The limit of −0.05 means the sun must
  // stand about 3 degrees above the horizon.
  glm::vec3 dir = frame.lightDir;
  // A sun at or below the horizon lights nothing from above; no shadows then.
  plan_.shadows = settings_.shadowMapSize > 0 && glm::length(dir) > 1e-6f && glm::normalize(dir).y < -0.05f;
  // Emptied before the early return, so no casters of an earlier frame linger in the plan.
  plan_.shadow.instances.clear();
  plan_.shadow.batches.clear();
  if (!plan_.shadows) return;
  plan_.shadowView = FitShadowView(camera, Aspect(), dir, settings_.shadowDistance, settings_.shadowMapSize);
  // Casters are tested against the light's volume, not the camera's view: something behind the
  // camera can still throw a shadow into the picture.
  Frustum light = Frustum::FromMatrix(plan_.shadowView.viewProjection);
  casters_.resize(boxes_.size());
  for (size_t i = 0; i < boxes_.size(); ++i) casters_[i] = light.Intersects(boxes_[i].box) ? 1 : 0;
  BuildBatches(frame.items, casters_, {textureCount_, true, meshCount()}, plan_.shadow);
}

// Only reports and changes nothing. Each kind of fault is logged once in the renderer's life, as
// it would otherwise repeat every frame.
void Renderer::CheckFrame(const FrameDesc& frame) {
  bool cameraChanged = false;
  SanitisedCamera(frame.camera, &cameraChanged);
  if (cameraChanged && !reportedCamera_) {
    reportedCamera_ = true;
    Log::Warning("Render: the camera has unusable values (fov " + std::to_string(frame.camera.fovYDeg) + ", near " +
                 std::to_string(frame.camera.nearClip) + ", far " + std::to_string(frame.camera.farClip) +
                 "); drawing with safe ones");
  }
  for (const DrawItem& item : frame.items) {
    if ((item.layer < 0 || item.layer >= kRenderLayers) && !reportedLayer_) {
      reportedLayer_ = true;
      Log::Warning("Render: a draw item is on layer " + std::to_string(item.layer) +
                   ", outside 0..31; it is drawn to the far clip");
    }
    if (int(item.mesh) >= meshCount() && !reportedMesh_) {
      reportedMesh_ = true;
      Log::Warning("Render: a draw item has mesh " + std::to_string(int(item.mesh)) + ", which does not exist; drawn as a box");
    }
  }
}

void Renderer::ReportMissingTexture(int id) {
  if (!reportedTextures_.insert(id).second) return;
  Log::Warning("Render: a draw item uses texture " + std::to_string(id) +
               ", which was never created; drawing the checker placeholder");
}

// Bad dimensions or a wrong byte count still yield a new id of its own, showing the checker, so
// callers need no error path.
int Renderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba) {
  if (!IsValidRgba(width, height, rgba)) {
    Log::Warning("Render: texture of " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                 std::to_string(rgba.size()) + " bytes is not RGBA8 pixels; using the checker placeholder");
    return AddTexture(CheckerPlaceholder());
  }
  return AddTexture(Image{width, height, std::vector<uint8_t>(rgba.begin(), rgba.end())});
}

int Renderer::LoadTexture(const std::filesystem::path& file) {
  std::string why;
  const Image image = DecodeImageFile(file, &why);
  return AddDecodedTexture(file, image, why);
}

// Kept apart from decoding so that RenderSystem can decode on worker threads and create the
// texture afterwards on its own. `why` matters only when the image is empty.
int Renderer::AddDecodedTexture(const std::filesystem::path& file, const Image& image, const std::string& why) {
  if (image.empty()) {
    Log::Warning("Render: texture file " + file.string() + " " + why + "; using the checker placeholder");
    return AddTexture(CheckerPlaceholder());
  }
  return AddTexture(image);
}

glm::ivec2 Renderer::TextureSize(int id) const {
  return id >= 0 && id < int(textureSizes_.size()) ? textureSizes_[size_t(id)] : glm::ivec2(0);
}

// An unknown id is ignored. The recorded size is that of the picture really uploaded, which may
// differ from the old one or be the checker's.
void Renderer::ReplaceTexture(int id, const Image& image) {
  if (!IsTexture(id)) return;
  const bool valid = IsValidRgba(image.width, image.height, image.rgba);
  const Image& use = valid ? image : CheckerPlaceholder();
  textureSizes_[static_cast<size_t>(id)] = {use.width, use.height};
  UploadTexture(id, use);
}

// The count and the size list grow together, which keeps an id valid as an index into
// textureSizes_.
int Renderer::AddTexture(const Image& image) {
  int id = textureCount_++;
  textureSizes_.push_back({image.width, image.height});
  UploadTexture(id, image);
  return id;
}

void Renderer::SetQuality(int level) {
  int clamped = std::clamp(level, kMinQuality, kMaxQuality);
  if (clamped != level) {
    Log::Warning("Render: graphics quality " + std::to_string(level) + " is outside 0..5; using " + std::to_string(clamped));
  }
  quality_ = clamped;
  settings_ = QualityForLevel(clamped, softwareRasteriser_);
  // The settings were just rebuilt from the table, so the user's factor has to be applied again:
  // level 1 at a factor of 0.5 gives 0.75 × 0.5 = 0.375 on a hardware GL.
  settings_.renderScale *= scaleFactor_;
  OnQualityChanged();
}

// The same level has different settings on a software rasteriser, so the current one is applied
// again.
void Renderer::SetSoftwareRasteriser(bool on) {
  softwareRasteriser_ = on;
  SetQuality(quality_);
}

void Renderer::SetRenderScale(float factor) {
  scaleFactor_ = std::clamp(factor, 0.5f, 1.0f);
  // Starts from the table's scale, not the current one, so repeated calls do not multiply up. At
  // level 2, 0.8 gives 0.68, and a later 1.0 gives 0.85 again.
  settings_.renderScale = QualityForLevel(quality_, softwareRasteriser_).renderScale * scaleFactor_;
  OnQualityChanged();
}

// A viewport without height gives 1 instead of a division by zero.
float Renderer::Aspect() const {
  glm::ivec2 size = viewportSize();
  return size.y > 0 ? float(size.x) / float(size.y) : 1.0f;
}

}  // namespace curb
