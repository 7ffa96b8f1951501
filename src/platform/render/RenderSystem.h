#pragma once
// Draws the engine's current scene each frame (the late-frame step, after updates and sequences):
// gathers the shown MeshRenderers, Cameras and the Light, picks the camera on screen, lets the
// renderer work out what is visible and draw it (nothing is drawn by the null renderer), then tells
// renderers that came into or went out of view of any shown camera.
//
// The camera on screen is the shown Camera with the highest depth. A scene without a shown Camera
// is seen from a default chase view behind the player's car (or from above the origin when there
// is no car), so a scene that names no camera still shows its world.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/render/FrameDesc.h"

namespace curb {

class Camera;
class MeshRenderer;
class Renderer;
struct Image;

struct RenderSystemStats {
  int renderers = 0;      ///< shown, enabled MeshRenderers
  int cameras = 0;        ///< shown Cameras
  int visible = 0;        ///< renderers seen by some camera
  int notifications = 0;  ///< became visible / invisible changes this frame
  int drawCalls = 0;      ///< from the renderer
};

class RenderSystem : public EngineSystem {
 public:
  /// Adds itself to `engine`; both must outlive it.
  RenderSystem(Engine& engine, Renderer& renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void LateFrame() override;

  /// A renderer is going away: drop it without a notification.
  void Forget(MeshRenderer* renderer);

  /// Texture id of an image under assets/<folder>/ (or an absolute path), loaded once; a file that
  /// is missing or cannot be decoded gives the checker placeholder and one log line.
  int Texture(const std::string& name, const char* folder = "textures");
  /// Texture id of a picture made at run time, uploaded once while it lives; the id of a picture
  /// that is gone is reused for the next one, so menu reloads do not pile up textures.
  int ImageTexture(const std::shared_ptr<const Image>& image);

  /// One drawable part of a model: its mesh, texture and how it is drawn.
  struct ModelPiece {
    MeshKind mesh = MeshKind::Box;
    int texture = -1;
    float alpha = 1;
    float worldUvTile = 0;
    float repeatAlongZ = 0;
  };

  Renderer& renderer() const { return renderer_; }
  /// The frame handed to the renderer last.
  const FrameDesc& frame() const { return frame_; }
  /// The Camera on screen last frame; null when the default view was used.
  Camera* screenCamera() const { return screenCamera_; }
  /// What the default view (a scene without a camera) follows from a chase camera's place; without
  /// it, or while it answers null, the default view looks over the scene from above.
  void SetFollowed(std::function<GameObject*()> followed) { followed_ = std::move(followed); }
  const RenderSystemStats& stats() const { return stats_; }

 private:
  struct Tracked {
    MeshRenderer* renderer;
    int item;   // first index into frame_.items, −1 when disabled
    int count;  // items drawn for it (a model's parts)
  };
  void Gather();
  std::function<GameObject*()> followed_;
  void Visit(GameObject& object, const glm::mat4& parentWorld, bool parentIsIdentity);
  // While a frame is gathered, models (under assets/models/ or an absolute path) and textures not
  // loaded yet are noted, not loaded one by one: LoadWanted reads and decodes them all on worker
  // threads, and the frame is gathered again. A model file that is missing or cannot be read gives
  // one log line and the placeholder: a box in the checker texture.
  int TextureOrWant(const std::string& name);
  const std::vector<ModelPiece>* ModelOrWant(const std::string& name);
  void LoadWanted();
  std::filesystem::path ModelPath(const std::string& name) const;
  int TextureAt(const std::filesystem::path& file);  // a path that already holds its folder
  std::string TextureKey(const std::string& name, const char* folder) const;
  void AddModel(const std::string& name, const std::filesystem::path& path, bool loaded, const struct ModelData& data,
                const std::string& why);
  void SetUpFrame();
  void UpdateVisibility();

  Engine& engine_;
  Renderer& renderer_;
  FrameDesc frame_;
  std::vector<Tracked> tracked_;
  std::vector<std::pair<Camera*, glm::mat4>> cameras_;
  const class Light* light_ = nullptr;
  glm::vec3 lightForward_{0, -1, 0};
  Camera* screenCamera_ = nullptr;
  std::vector<MeshRenderer*> seen_;  // visible at the end of the last frame
  std::vector<uint8_t> extra_;
  std::vector<std::pair<MeshRenderer*, bool>> changes_;
  std::unordered_map<std::string, int> textures_;  // by file path
  std::unordered_map<std::string, int> texturesByName_;  // by the name a renderer or material gives
  std::unordered_map<std::string, std::vector<ModelPiece>> models_;
  std::vector<std::string> wantedModels_, wantedTextures_;
  struct Uploaded {
    std::weak_ptr<const Image> image;
    int id;
  };
  std::unordered_map<const Image*, Uploaded> uploaded_;
  RenderSystemStats stats_;
  uint64_t frameNo_ = 0;
  bool reportedMesh_ = false;
};

/// The mesh of a MeshRenderer's mesh name; false for an unknown name.
bool MeshKindFromName(const std::string& name, MeshKind& kind);

}  // namespace curb
