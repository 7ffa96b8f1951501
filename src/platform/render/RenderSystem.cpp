/*
 * Turns the scene tree into a flat list of draw items each frame and tells components when their
 * renderer comes into or goes out of view. LateFrame fixes the order: Gather walks the tree,
 * SetUpFrame chooses sky, light and camera, the renderer draws, and UpdateVisibility reads the
 * result back. Items, boxes and visibility flags are matched by index alone, so frame_.items must
 * not change between those steps. Files met for the first time are collected during the walk,
 * loaded in one go, and the walk is repeated.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/ParallelFor.h"
#include "platform/render/Camera.h"
#include "platform/render/ChaseRig.h"
#include "platform/render/CameraMath.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelFile.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Visibility.h"
#include "platform/scene/GameObject.h"

namespace curb {
namespace {

// parent × translate(t) × rotate(r) × scale(s) for affine matrices, without full 4×4 products:
// this runs for every shown object every frame.
glm::mat4 ComposeAffine(const glm::mat4& parent, bool parentIsIdentity, const Transform& local) {
  // Rotation times scale needs no matrix product: each rotation column is multiplied by its own
  // axis factor.
  const glm::mat3 r = glm::mat3_cast(local.localRotation);
  glm::mat4 m(1.0f);
  if (parentIsIdentity) {
    for (int i = 0; i < 3; ++i) m[i] = glm::vec4(r[i] * local.localScale[i], 0.0f);
    m[3] = glm::vec4(local.localPosition, 1.0f);
    return m;
  }
  // Only the upper 3×3 of the parent is multiplied and its translation is added once. A parent at
  // x = 10 with scale 2 puts a child at local x = 1 at 2 + 10 = 12.
  const glm::mat3 p(parent);
  for (int i = 0; i < 3; ++i) m[i] = glm::vec4(p * (r[i] * local.localScale[i]), 0.0f);
  m[3] = glm::vec4(p * local.localPosition + glm::vec3(parent[3]), 1.0f);
  return m;
}

}  // namespace

// An unknown name leaves `kind` untouched, so Visit's item keeps the mesh it was constructed with.
bool MeshKindFromName(const std::string& name, MeshKind& kind) {
  // The common case first: most things are boxes.
  if (name.size() == 3 && name == "box") {
    kind = MeshKind::Box;
    return true;
  }
  static const std::pair<const char*, MeshKind> kNames[] = {
      {"box", MeshKind::Box},       {"ramp", MeshKind::Ramp},   {"cylinder", MeshKind::Cylinder},
      {"sphere", MeshKind::Sphere}, {"plane", MeshKind::Plane}, {"wheel", MeshKind::Wheel}};
  for (auto& [n, k] : kNames) {
    if (name == n) {
      kind = k;
      return true;
    }
  }
  return false;
}

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer) : engine_(engine), renderer_(renderer) {
  engine_.AddSystem(this);
}

// The flags are cleared without notifications. The pointers in seen_ are written through here, so
// they must still be alive.
RenderSystem::~RenderSystem() {
  engine_.RemoveSystem(this);
  for (MeshRenderer* r : seen_) r->visible = false;
}

// seen_ keeps raw pointers from one frame to the next. A renderer destroyed without this call
// would be written to by the next UpdateVisibility.
void RenderSystem::Forget(MeshRenderer* renderer) {
  std::erase(seen_, renderer);
  renderer->visible = false;
}

// An absolute name ignores `folder`. Normalising works on the text alone, so "a/../road.png" and
// "road.png" share one key without touching the disk.
std::string RenderSystem::TextureKey(const std::string& name, const char* folder) const {
  std::filesystem::path path(name);
  if (path.is_relative()) path = engine_.config().assetsDir / folder / path;
  // One texture per file, whether a renderer names it or a model's material does.
  return path.lexically_normal().string();
}

int RenderSystem::Texture(const std::string& name, const char* folder) { return TextureAt(TextureKey(name, folder)); }

// Loads on the spot when the path is new. The id is kept even when it shows the placeholder, so a
// bad file is neither read nor logged again.
int RenderSystem::TextureAt(const std::filesystem::path& file) {
  std::string key = file.lexically_normal().string();
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  const int id = renderer_.LoadTexture(key);
  textures_.emplace(std::move(key), id);
  return id;
}

std::filesystem::path RenderSystem::ModelPath(const std::string& name) const {
  std::filesystem::path path(name);
  return path.is_relative() ? engine_.config().assetsDir / "models" / path : path;
}

// The result is stored under the name the renderer gave, also for a failed load, so ModelOrWant
// finds the placeholder from then on and does not ask again.
void RenderSystem::AddModel(const std::string& name, const std::filesystem::path& path, bool loaded,
                            const ModelData& data, const std::string& why) {
  std::vector<ModelPiece> pieces;
  if (loaded) {
    for (const ModelPart& part : data.parts) {
      ModelPiece piece;
      piece.mesh = renderer_.RegisterMesh(part.mesh);
      // The model's texture path already holds the assets folder (it is found beside the model).
      piece.texture = part.texture.empty() ? -1 : TextureAt(part.texture);
      piece.alpha = part.alpha;
      piece.worldUvTile = part.worldUvTile;
      piece.repeatAlongZ = part.repeatAlongZ;
      pieces.push_back(piece);
    }
  } else {
    Log::Warning("Render: the model " + path.string() + " " + why + "; drawing the placeholder");
    pieces.push_back({MeshKind::Box, kPlaceholderTexture, 1, 0, 0});
  }
  models_.emplace(name, std::move(pieces));
}

// Looks first by the name as given, then by normalised path. A new spelling of a loaded file costs
// one path lookup and is then remembered.
int RenderSystem::TextureOrWant(const std::string& name) {
  // Asked for every textured renderer every frame: the name as given finds it without making a path.
  if (auto it = texturesByName_.find(name); it != texturesByName_.end()) return it->second;
  std::string key = TextureKey(name, "textures");
  if (auto it = textures_.find(key); it != textures_.end()) {
    texturesByName_.emplace(name, it->second);
    return it->second;
  }
  // Each entry becomes a texture of its own in LoadWanted, so a key may be listed only once
  // however many renderers share it.
  if (std::find(wantedTextures_.begin(), wantedTextures_.end(), key) == wantedTextures_.end())
    wantedTextures_.push_back(std::move(key));
  return -1;  // the frame is gathered again once it is loaded
}

// Null means the model is noted for loading and the caller draws nothing for it in this pass. The
// pointer leads into models_, whose elements stay in place when others are added.
const std::vector<RenderSystem::ModelPiece>* RenderSystem::ModelOrWant(const std::string& name) {
  if (auto it = models_.find(name); it != models_.end()) return &it->second;
  if (std::find(wantedModels_.begin(), wantedModels_.end(), name) == wantedModels_.end()) wantedModels_.push_back(name);
  return nullptr;
}

// Runs in an order that matters: models are read first because their parts name further textures,
// then all images are decoded, then the results are entered in the lookups.
void RenderSystem::LoadWanted() {
  struct LoadedModel {
    std::filesystem::path path;
    ModelData data;
    bool loaded = false;
    std::string why;
  };
  // Sized before the parallel loop, so each index writes only its own slot and no lock is needed.
  std::vector<LoadedModel> models(wantedModels_.size());
  for (size_t i = 0; i < models.size(); ++i) models[i].path = ModelPath(wantedModels_[i]);
  ParallelFor(models.size(), [&](size_t i) { models[i].loaded = LoadModelFile(models[i].path, models[i].data, &models[i].why); });

  // The models' own textures join the renderers' in one round of decoding.
  for (const LoadedModel& m : models) {
    for (const ModelPart& part : m.data.parts) {
      if (!part.texture.empty()) TextureOrWant(part.texture.string());
    }
  }
  // Must come after the models' textures were added above, or the arrays would be too short for
  // wantedTextures_.
  std::vector<Image> images(wantedTextures_.size());
  std::vector<std::string> whys(wantedTextures_.size());
  ParallelFor(images.size(), [&](size_t i) { images[i] = DecodeImageFile(wantedTextures_[i], &whys[i]); });

  // GL and the lookups stay on this thread.
  for (size_t i = 0; i < images.size(); ++i)
    textures_.emplace(wantedTextures_[i], renderer_.AddDecodedTexture(wantedTextures_[i], images[i], whys[i]));
  // Follows the texture loop so that TextureAt can find a part's texture already entered. Index i
  // still matches wantedModels_, which is why the lists are cleared last.
  for (size_t i = 0; i < models.size(); ++i) AddModel(wantedModels_[i], models[i].path, models[i].loaded, models[i].data, models[i].why);
  wantedModels_.clear();
  wantedTextures_.clear();
}

// The picture must not be null. Only a weak reference is kept, so the caller has to hold the
// picture for as long as it uses the id; afterwards the id may show another one.
int RenderSystem::ImageTexture(const std::shared_ptr<const Image>& image) {
  if (auto it = uploaded_.find(image.get()); it != uploaded_.end()) {
    // The address alone proves nothing, since a freed picture's memory can be handed out again. An
    // expired reference locks to null and fails this comparison.
    if (it->second.image.lock() == image) return it->second.id;
    const int id = it->second.id;  // a new picture at a freed one's address
    uploaded_.erase(it);
    renderer_.ReplaceTexture(id, *image);
    uploaded_.emplace(image.get(), Uploaded{image, id});
    return id;
  }
  // The id is copied out before the entry is erased, and the loop returns straight after, because
  // erasing invalidates `it`.
  for (auto it = uploaded_.begin(); it != uploaded_.end(); ++it) {
    if (!it->second.image.expired()) continue;
    const int id = it->second.id;
    uploaded_.erase(it);
    renderer_.ReplaceTexture(id, *image);
    uploaded_.emplace(image.get(), Uploaded{image, id});
    return id;
  }
  // Reached only when no earlier picture has gone, so the count grows to the largest number alive
  // at once: three pictures replaced by three others still use three ids.
  const int id = renderer_.CreateTexture(image->width, image->height, image->rgba);
  uploaded_.emplace(image.get(), Uploaded{image, id});
  return id;
}

void RenderSystem::LateFrame() {
  // Advanced before Gather, because Visit stamps renderers with it and UpdateVisibility takes an
  // older stamp to mean hidden.
  ++frameNo_;
  if (renderer_.quality() != engine_.qualityLevel()) renderer_.SetQuality(engine_.qualityLevel());
  // Clamped before comparing, as the renderer stores the clamped factor. A raw 0.3 would never
  // equal the stored 0.5 and would reapply the settings every frame.
  if (const float scale = std::clamp(engine_.display().renderScale, 0.5f, 1.0f); renderer_.renderScaleFactor() != scale)
    renderer_.SetRenderScale(scale);
  Gather();
  SetUpFrame();
  renderer_.Render(frame_);
  UpdateVisibility();
  // Set last, since UpdateVisibility resets stats_.
  stats_.drawCalls = renderer_.stats().drawCalls;
}

void RenderSystem::Gather() {
  // A second pass only after LoadWanted, which loads everything the first one asked for.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass starts from nothing: the first one left out models and gave textures the id
    // −1 where files were not loaded yet.
    frame_.items.clear();
    tracked_.clear();
    cameras_.clear();
    light_ = nullptr;
    for (GameObject* root : engine_.roots()) {
      if (root->shown()) Visit(*root, glm::mat4(1.0f), true);
    }
    if (wantedModels_.empty() && wantedTextures_.empty()) return;
    LoadWanted();
  }
}

// The callers check shown(), so a hidden object or one about to be destroyed takes its whole
// subtree out of the frame.
void RenderSystem::Visit(GameObject& object, const glm::mat4& parentWorld, bool parentIsIdentity) {
  if (object.destroyRequested()) return;
  const glm::mat4 world = ComposeAffine(parentWorld, parentIsIdentity, object.transform());
  for (const auto& c : object.components()) {
    Component* component = c.get();
    // Compares the exact type, which makes the static casts below valid. A class derived from
    // MeshRenderer, Camera or Light would not be picked up.
    const std::type_info& type = typeid(*component);
    if (type == typeid(MeshRenderer)) {
      auto* r = static_cast<MeshRenderer*>(component);
      r->lastFrame = frameNo_;
      if (!r->enabled()) {
        // A disabled renderer on a shown object is still tracked, without items, so it counts as
        // unseen and its object is told if it was visible before.
        tracked_.push_back({r, -1, 0});
        continue;
      }
      DrawItem item;
      item.model = world;
      // The offset follows the object's rotation and scale but not `size`: with a world scale of
      // 2, an offset of 1 moves the mesh by 2 whatever its size.
      item.model[3] += world[0] * r->offset.x + world[1] * r->offset.y + world[2] * r->offset.z;
      // Size stretches only this mesh. Children are given `world`, which stays as it was.
      item.model[0] *= r->size.x;
      item.model[1] *= r->size.y;
      item.model[2] *= r->size.z;
      item.color = r->color;
      item.texture = r->texture.empty() ? -1 : TextureOrWant(r->texture);
      item.layer = object.layer();
      item.castsShadow = r->castShadows;
      item.uvScale = r->textureScale;
      item.brakeGlow = r->brakeGlow;
      item.worldUvTile = r->textureTile;
      const int first = int(frame_.items.size());
      if (r->model.empty()) {
        if (!MeshKindFromName(r->mesh, item.mesh) && !reportedMesh_) {
          reportedMesh_ = true;
          Log::Warning("Render: " + object.path() + " asks for the mesh \"" + r->mesh + "\", which does not exist; drawn as a box");
        }
        frame_.items.push_back(item);
      } else if (const std::vector<ModelPiece>* pieces = ModelOrWant(r->model)) {
        for (const ModelPiece& piece : *pieces) {
          item.mesh = piece.mesh;
          if (r->texture.empty()) item.texture = piece.texture;
          item.color.a = r->color.a * piece.alpha;
          item.worldUvTile = r->textureTile > 0 ? r->textureTile : piece.worldUvTile;
          // One item is reused for all pieces, so the scale is reset here; otherwise the
          // multiplication below would build up from piece to piece.
          item.uvScale = r->textureScale;
          // The length of the Z column is the object's scale times its size along Z. Stretched to
          // 12 with a repeat of 4, the texture runs three times.
          if (piece.repeatAlongZ > 0) item.uvScale.y *= glm::length(glm::vec3(item.model[2])) / piece.repeatAlongZ;
          frame_.items.push_back(item);
        }
      }
      // A model still being waited for gets a count of 0 here; the pass after loading fills it in.
      tracked_.push_back({r, first, int(frame_.items.size()) - first});
    } else if (type == typeid(Camera)) {
      cameras_.push_back({static_cast<Camera*>(component), world});
    } else if (type == typeid(Light) && !light_) {
      // The first light met in hierarchy order wins, and later ones are ignored.
      light_ = static_cast<const Light*>(component);
      lightForward_ = -glm::vec3(world[2]);
    }
  }
  for (GameObject* child : object.children()) {
    if (child->shown()) Visit(*child, world, false);
  }
}

// A Light in the scene replaces the sky's sun and ambient together; sky colours and fog come from
// the settings either way.
void RenderSystem::SetUpFrame() {
  const RenderSettings& settings = engine_.renderSettings();
  frame_.sky = {settings.sky.top, settings.sky.horizon, settings.sky.ground};
  frame_.fogColor = settings.sky.horizon;  // far things fade into the horizon of whichever sky is up
  frame_.fogStart = settings.fogStart;
  frame_.fogEnd = settings.fogEnd;
  if (light_) {
    frame_.lightDir = lightForward_;
    frame_.lightColor = light_->color * light_->intensity;
    frame_.ambient = light_->ambient;
  } else {
    frame_.lightDir = settings.sky.sunDirection;
    frame_.lightColor = settings.sky.sunColor;
    frame_.ambient = settings.sky.ambient;
  }

  // The highest depth wins; on a tie the later one in the hierarchy, as it would draw over.
  screenCamera_ = nullptr;
  for (auto& [camera, world] : cameras_) {
    if (!screenCamera_ || camera->depth >= screenCamera_->depth) screenCamera_ = camera;
  }
  if (screenCamera_) {
    frame_.camera = screenCamera_->View();
    return;
  }
  CameraView view;
  view.farClip = 1000;
  if (GameObject* car = followed_ ? followed_() : nullptr) {
    ChasePose pose = ChaseTarget(ChaseRig{}, car->position(), car->forward());
    view.position = pose.position;
    view.rotation = pose.rotation;
  } else {
    view.position = {0, 40, 60};
    // Looks from that place towards the origin. quatLookAt needs a direction of unit length.
    view.rotation = glm::quatLookAt(glm::normalize(-view.position), glm::vec3(0, 1, 0));
  }
  frame_.camera = view;
}

// Must follow Render, which refreshes the flags and world boxes used here for the very same items.
void RenderSystem::UpdateVisibility() {
  const std::vector<uint8_t>& onScreen = renderer_.visibility();
  // A draw-only camera on screen wakes nothing: what the others see decides, as if it were not there.
  const bool screenSees = !screenCamera_ || !screenCamera_->drawOnly;
  // Other shown cameras see things too (a renderer is visible to any camera).
  extra_.assign(frame_.items.size(), 0);
  bool anyExtra = false;
  for (auto& [camera, world] : cameras_) {
    if (camera == screenCamera_ || camera->drawOnly) continue;
    std::vector<uint8_t> seen;
    ComputeVisibility(camera->View(), renderer_.Aspect(), renderer_.worldBoxes(), seen,
                      renderer_.qualitySettings().drawDistance);
    for (size_t i = 0; i < seen.size(); ++i) extra_[i] |= seen[i];
    anyExtra = true;
  }

  changes_.clear();
  // Every flag is updated before the first notification goes out, so a component that reads
  // another renderer's `visible` sees this frame's final state.
  stats_ = {};
  stats_.cameras = int(cameras_.size());
  stats_.renderers = int(frame_.items.size());
  for (const Tracked& t : tracked_) {
    bool now = false;
    // One visible piece makes the whole model visible. An item of −1 ends the loop at once,
    // leaving a disabled renderer unseen.
    for (int i = t.item; i >= 0 && i < t.item + t.count && !now; ++i) {
      now = (screenSees && onScreen[size_t(i)]) || (anyExtra && extra_[size_t(i)]);
    }
    stats_.visible += now;
    if (now == t.renderer->visible) continue;
    t.renderer->visible = now;
    changes_.push_back({t.renderer, now});
  }
  // Renderers seen before and not met this frame are on hidden objects: no notification.
  for (MeshRenderer* r : seen_) {
    if (r->lastFrame != frameNo_) r->visible = false;
  }
  // Rebuilt before the notifications, so a Forget called from one of them removes the renderer
  // from the new list.
  seen_.clear();
  for (const Tracked& t : tracked_) {
    if (t.renderer->visible) seen_.push_back(t.renderer);
  }

  stats_.notifications = int(changes_.size());
  for (auto& [r, now] : changes_) {
    GameObject& object = r->gameObject();
    // A notification may hide or destroy this or a later object; those hear nothing more.
    if (!object.shown() || object.destroyRequested()) continue;
    // Goes by index and reads the size anew each time, because a notification may add components.
    // All components of the object are told, and twice if two of its renderers changed.
    for (size_t i = 0; i < object.components().size(); ++i) {
      Component* c = object.components()[i].get();
      if (now) c->OnBecameVisible(); else c->OnBecameInvisible();
    }
  }
}

}  // namespace curb
