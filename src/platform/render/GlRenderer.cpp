#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <thread>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/Log.h"
#include "platform/render/CameraMath.h"
#include "platform/render/GlPassStates.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"
#include "platform/render/GlWarmUp.h"
#include "platform/render/MeshData.h"
#include "platform/render/MipChain.h"
#include "platform/window/Window.h"

namespace curb {
namespace {

// Where a mesh lies in the shared vertex and index buffers.
struct MeshRange {
  GLint baseVertex = 0;
  GLuint firstIndex = 0;
  GLsizei indexCount = 0;
};

// One sub-draw of a multi-draw, as glMultiDrawElementsIndirect reads it.
struct DrawCommand {
  GLuint count, instanceCount, firstIndex;
  GLint baseVertex;
  GLuint baseInstance;
};

// Colours are lit in linear light with gamma 2 (square in, square root out): close to sRGB and cheap
// on software rasterisers, where pow() per pixel costs.
glm::vec3 ToLinear(glm::vec3 c) {
  c = glm::clamp(c, glm::vec3(0), glm::vec3(2));
  return c * c;
}

GLuint MakeTexture(const Image& image, bool crisp) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Stored as authored; the shader squares texels into linear light.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  const std::vector<Image> mips = MipLevelsBelow(image);
  for (size_t i = 0; i < mips.size(); ++i) {
    glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, mips[i].width, mips[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 mips[i].rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, crisp ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, crisp ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

// The window's back buffer as shown once swapped (RGBA8, top row first).
Image ReadBackBuffer(glm::ivec2 size) {
  Image image{size.x, size.y, std::vector<uint8_t>(size_t(size.x) * size_t(size.y) * 4)};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL rows run bottom up.
  const size_t stride = size_t(size.x) * 4;
  for (int y = 0; y < size.y / 2; ++y) {
    std::swap_ranges(image.rgba.begin() + y * stride, image.rgba.begin() + (y + 1) * stride,
                     image.rgba.begin() + (size.y - 1 - y) * stride);
  }
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window shows no alpha
  return image;
}

}  // namespace

// Shadow kernels the lit pass is built for: none, one tap, four taps, and the (2r+1)² kernels up to
// this r.
constexpr int kMaxShadowKernel = 2;

struct GlRenderer::Gl {
  GlProgram shadow, sky, post, copy;
  ProgramBinaryStore store;
  bool postTried = false;
  // The smoothing pass for a scene of the window's size, built when a frame first needs it; null
  // after it failed to build (the general one draws instead).
  std::unique_ptr<GlProgram> postSameSize;
  bool postSameSizeFailed = false;
  // The lit pass per shadow kernel and lighting (per pixel, per vertex), built when a quality level
  // first needs it.
  std::array<std::unique_ptr<GlProgram>, 2 * (kMaxShadowKernel - shaders::kNoShadows + 1)> scenes;
  bool reportedScene = false;
  // Every mesh (built-ins first, then registered ones by id) in one vertex and one index buffer, so
  // one VAO draws them all and a multi-draw can cover several meshes.
  std::vector<MeshRange> meshes;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  bool meshesChanged = false;
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0;
  bool multiDraw = false;  // GL 4.3: base-instance multi-draw from a command buffer
  GLuint commandBuffer = 0;
  std::vector<DrawCommand> commands;
  GLuint instanceVbo = 0;
  GLuint emptyVao = 0;
  GLuint white = 0, placeholder = 0;
  std::vector<GLuint> textures;
  float maxAnisotropy = 1;
  GlTargets targets;
  std::unique_ptr<UiContext> ui;
  Image kept;  // the last frame, while frames are kept
  bool reportedGlError = false;
  bool reportedTargets = false;
  std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
  std::unique_ptr<GlWarmUp> warmUp;  // until its workers are done
  bool warmedUp = false;

  ~Gl() {
    warmUp.reset();
    ui.reset();
    glDeleteVertexArrays(1, &meshVao);
    glDeleteBuffers(1, &meshVbo);
    glDeleteBuffers(1, &meshIbo);
    glDeleteBuffers(1, &commandBuffer);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &emptyVao);
    if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &placeholder);
  }

  // The smoothing pass for a scene of `sceneSize` drawn into a window of `size`: a cheaper variant
  // when the two are the same size, else the general one; null when neither builds.
  const GlProgram* Smoothing(glm::ivec2 sceneSize, glm::ivec2 size) {
    if (sceneSize != size || postSameSizeFailed) return Post();
    if (!postSameSize) {
      auto built = std::make_unique<GlProgram>();
      std::string error;
      if (!built->Build("postSameSize", shaders::kPostVertex, shaders::kPostSameSizeFragment, &error, &store)) {
        Log::Warning("Render: the window-sized smoothing pass does not build (" + error + "); using the general one");
        postSameSizeFailed = true;
        return Post();
      }
      postSameSize = std::move(built);
    }
    return postSameSize.get();
  }

  // The texture over the whole bound target (the UI pass may leave blending and scissors on).
  void DrawWhole(GLuint texture) {
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    copy.Use();
    copy.Set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // The lit pass for `kernel` (QualitySettings::shadowSoftness or shaders::kNoShadows), or null when it
  // does not build (logged once).
  const GlProgram* Scene(int kernel, bool vertexLight, std::string* why = nullptr) {
    kernel = std::clamp(kernel, shaders::kNoShadows, kMaxShadowKernel);
    std::unique_ptr<GlProgram>& p = scenes[size_t(2 * (kernel - shaders::kNoShadows) + (vertexLight ? 1 : 0))];
    if (p) return p.get();
    auto built = std::make_unique<GlProgram>();
    std::string error;
    const std::string name = "scene" + std::to_string(kernel) + (vertexLight ? "v" : "p");
    if (!built->Build(name.c_str(), shaders::SceneVertex(kernel, vertexLight).c_str(),
                      shaders::SceneFragment(kernel, vertexLight).c_str(), &error, &store)) {
      if (why) *why = error;
      if (!why && !reportedScene) Log::Error("Render: the 3D pass's shader does not build (" + error + "); it is not drawn");
      reportedScene = true;
      return nullptr;
    }
    p = std::move(built);
    return p.get();
  }

  // The smoothing pass, built when a quality level first asks for it (most never do on a software
  // GL); null when it does not build (logged once), and the frame is copied unsmoothed.
  const GlProgram* Post() {
    if (!postTried) {
      postTried = true;
      std::string error;
      if (!post.Build("post", shaders::kPostVertex, shaders::kPostFragment, &error, &store))
        Log::Error("Render: the smoothing pass's shader does not build (" + error + "); frames are not smoothed");
    }
    return post.linked() ? &post : nullptr;
  }

  GLuint TextureFor(int id) const {
    if (id == kNoTexture) return white;
    if (id >= 0 && id < int(textures.size())) return textures[id];
    return placeholder;
  }

  // How a scene texture is sampled at the current quality.
  void ApplyFiltering(GLuint tex, const QualitySettings& q) const {
    glBindTexture(GL_TEXTURE_2D, tex);
    glpass::SceneTextureSampling(q, maxAnisotropy);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  enum class Pass { Shadow, Opaque, Blended };

  void AddMesh(size_t id, const MeshData& data) {
    if (id >= meshes.size()) meshes.resize(id + 1);
    meshes[id] = {GLint(vertices.size()), GLuint(indices.size()), GLsizei(data.indices.size())};
    vertices.insert(vertices.end(), data.vertices.begin(), data.vertices.end());
    indices.insert(indices.end(), data.indices.begin(), data.indices.end());
    meshesChanged = true;
  }

  // Meshes registered since the last frame go up with the rest (a few hundred kilobytes in all).
  void UploadMeshes() {
    if (!meshesChanged) return;
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    meshesChanged = false;
  }

  const MeshRange& RangeOf(MeshKind mesh) const { return meshes[size_t(mesh) < meshes.size() ? size_t(mesh) : 0]; }

  // `firstInstance`: where the pass's instances start in the instance buffer.
  void DrawBatches(const BatchList& list, size_t firstInstance, Pass pass) {
    const bool bindTextures = pass != Pass::Shadow;
    if (pass == Pass::Blended) glpass::BeginSeeThrough();
    glBindVertexArray(meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    auto wanted = [&](const DrawBatch& b) { return pass == Pass::Shadow || b.blended == (pass == Pass::Blended); };
    if (multiDraw) {
      // One command per batch; one multi-draw per run of batches sharing a texture.
      commands.clear();
      for (const DrawBatch& b : list.batches) {
        if (!wanted(b)) continue;
        const MeshRange& r = RangeOf(b.mesh);
        commands.push_back({GLuint(r.indexCount), b.count, r.firstIndex, r.baseVertex, GLuint(firstInstance + b.first)});
      }
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, commandBuffer);
      glBufferData(GL_DRAW_INDIRECT_BUFFER, GLsizeiptr(std::max<size_t>(commands.size(), 1) * sizeof(DrawCommand)),
                   commands.data(), GL_STREAM_DRAW);
      glpass::PointInstances(0);
      size_t start = 0, k = 0;
      int texture = 0;
      for (const DrawBatch& b : list.batches) {
        if (!wanted(b)) continue;
        if (k > start && bindTextures && b.texture != texture) {
          glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, reinterpret_cast<const void*>(start * sizeof(DrawCommand)),
                                      GLsizei(k - start), 0);
          start = k;
        }
        if (k == start && bindTextures) {
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        }
        texture = b.texture;
        ++k;
      }
      if (k > start) {
        glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, reinterpret_cast<const void*>(start * sizeof(DrawCommand)),
                                    GLsizei(k - start), 0);
      }
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    } else {
      for (const DrawBatch& b : list.batches) {
        if (!wanted(b)) continue;
        const MeshRange& r = RangeOf(b.mesh);
        glpass::PointInstances((firstInstance + b.first) * sizeof(InstanceData));
        if (bindTextures) {
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        }
        glDrawElementsInstancedBaseVertex(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                                          reinterpret_cast<const void*>(r.firstIndex * sizeof(uint32_t)), GLsizei(b.count),
                                          r.baseVertex);
      }
    }
    if (pass == Pass::Blended) glpass::EndSeeThrough();
    glBindVertexArray(0);
  }
};

GlRenderer::GlRenderer(Window& window) : window_(window), gl_(std::make_unique<Gl>()) {}

GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* whyNot, GlRendererOptions options) {
  std::string ignored;
  std::string& why = whyNot ? *whyNot : ignored;
  std::unique_ptr<GlRenderer> r(new GlRenderer(window));
  Gl& gl = *r->gl_;
  const bool software = IsSoftwareRasteriser(r->gpuName());
  // The level the first frame is drawn at, when the caller knows it: its passes are built first.
  const QualitySettings first =
      QualityForLevel(options.firstFrameQuality >= 0 ? options.firstFrameQuality : options.quality, software);
  gl.store = {options.programBinaries, options.gameVersion};
  if (options.warmUp) {
    WarmUpEnvironment env = WarmUpEnvironment::FromProcess();
    std::error_code ec;
    env.keptPrograms = !options.programBinaries.empty() &&
                       std::filesystem::directory_iterator(options.programBinaries, ec) != std::filesystem::directory_iterator();
    gl.warmUp = GlWarmUp::Start(first, PlanWarmUp(first, software, env, ProcessorsToRunOn()));
  }
  if (!gl.Scene(first.shadowMapSize > 0 ? first.shadowSoftness : shaders::kNoShadows, first.vertexLighting, &why) ||
      !gl.shadow.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, &why, &gl.store) ||
      !gl.sky.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, &why, &gl.store) ||
      !gl.copy.Build("copy", shaders::kPostVertex, shaders::kCopyFragment, &why, &gl.store)) {
    return nullptr;
  }
  glGenVertexArrays(1, &gl.meshVao);
  glGenBuffers(1, &gl.meshVbo);
  glGenBuffers(1, &gl.meshIbo);
  glGenBuffers(1, &gl.commandBuffer);
  glpass::SetUpMeshVao(gl.meshVao, gl.meshVbo, gl.meshIbo);
  for (int k = 0; k < int(MeshKind::Count); ++k) gl.AddMesh(size_t(k), BuildMesh(MeshKind(k)));
  gl.multiDraw = epoxy_gl_version() >= 43 && !options.singleDraws;
  glGenBuffers(1, &gl.instanceVbo);
  glGenVertexArrays(1, &gl.emptyVao);
  gl.maxAnisotropy = glpass::MaxAnisotropy();
  // Every untextured item samples it, filtered as the scene's textures are: a software GL then
  // draws textured and untextured items with the same compiled code. Two levels, as a single texel
  // would be sampled as a texture of one level only (code of its own).
  gl.white = MakeTexture(Image{2, 2, std::vector<uint8_t>(2 * 2 * 4, 255)}, false);
  gl.placeholder = MakeTexture(CheckerPlaceholder(), true);
  // Without a UI context the game still draws, just no UI.
  gl.ui = UiContext::Create(&window, options.ui, options.fonts.valid() ? options.fonts.get() : nullptr);
  r->SetSoftwareRasteriser(IsSoftwareRasteriser(r->gpuName()));
  r->SetQuality(options.quality);
  gl.ApplyFiltering(gl.white, r->qualitySettings());
  return r;
}

glm::ivec2 GlRenderer::viewportSize() const { return window_.drawableSize(); }

UiContext* GlRenderer::ui() const { return gl_->ui.get(); }

void* GlRenderer::UiTexture(int id) const {
  return reinterpret_cast<void*>(static_cast<intptr_t>(gl_->TextureFor(id < 0 ? kNoTexture : id)));
}

std::string GlRenderer::gpuName() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

void GlRenderer::UploadTexture(int id, const Image& image) {
  if (id >= int(gl_->textures.size())) gl_->textures.resize(size_t(id) + 1, 0);
  if (gl_->textures[size_t(id)] != 0) glDeleteTextures(1, &gl_->textures[size_t(id)]);  // replaced pixels
  gl_->textures[size_t(id)] = MakeTexture(image, false);
  gl_->ApplyFiltering(gl_->textures[size_t(id)], qualitySettings());
}

void GlRenderer::UploadMesh(MeshKind id, const MeshData& data) { gl_->AddMesh(size_t(id), data); }

bool GlRenderer::multiDraws() const { return gl_->multiDraw; }

bool GlRenderer::warmedUp() const { return gl_->warmedUp; }

void GlRenderer::OnQualityChanged() {
  for (GLuint tex : gl_->textures) gl_->ApplyFiltering(tex, qualitySettings());
  gl_->ApplyFiltering(gl_->white, qualitySettings());
}

void GlRenderer::Draw(const FrameDesc& frame, const CameraView& camera) {
  Gl& gl = *gl_;
  const QualitySettings& q = qualitySettings();
  const FramePlan& plan = this->plan();
  const glm::ivec2 size = viewportSize();
  if (size.x <= 0 || size.y <= 0) return;  // minimised: nothing to show
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(size) * q.renderScale)), glm::ivec2(1));
  std::string why;
  if (!gl.targets.Ensure(sceneSize, q.msaaSamples, plan.shadows ? q.shadowMapSize : 0, &why)) {
    if (!gl.reportedTargets) Log::Error("Render: " + why + "; the frame is not drawn");
    gl.reportedTargets = true;
    return;
  }

  if (gl.warmUp) {
    gl.warmedUp = gl.warmUp->Finish();
    // The workers may still draw passes for the frames after; their contexts go once they are done.
    if (gl.warmUp->done()) gl.warmUp.reset();
  }
  gl.UploadMeshes();
  // All instances of the frame go up in one upload: the 3D pass's, then the shadow pass's.
  const size_t sceneBytes = plan.scene.instances.size() * sizeof(InstanceData);
  const size_t shadowBytes = plan.shadows ? plan.shadow.instances.size() * sizeof(InstanceData) : 0;
  glBindBuffer(GL_ARRAY_BUFFER, gl.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(sceneBytes + shadowBytes, 64)), nullptr, GL_STREAM_DRAW);
  if (sceneBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sceneBytes), plan.scene.instances.data());
  if (shadowBytes) glBufferSubData(GL_ARRAY_BUFFER, GLintptr(sceneBytes), GLsizeiptr(shadowBytes), plan.shadow.instances.data());

  glpass::BeginFrame();
  if (plan.shadows) {
    glpass::BeginShadowPass(gl.targets);
    glClear(GL_DEPTH_BUFFER_BIT);
    gl.shadow.Use();
    gl.shadow.Set("uLightViewProj", plan.shadowView.viewProjection);
    gl.DrawBatches(plan.shadow, plan.scene.instances.size(), Gl::Pass::Shadow);
    glpass::EndShadowPass();
  }

  const float aspect = float(size.x) / float(size.y);
  const glm::mat4 viewProj = ProjectionMatrix(camera, aspect) * ViewMatrix(camera);
  const glm::vec3 toLight = glm::length(frame.lightDir) > 1e-6f ? -glm::normalize(frame.lightDir) : glm::vec3(0, 1, 0);
  const glm::vec3 lightColor = ToLinear(frame.lightColor);
  const Sky sky{ToLinear(frame.sky.top), ToLinear(frame.sky.horizon), ToLinear(frame.sky.ground)};

  glpass::BeginScenePass(gl.targets, sceneSize);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Without its shader (logged) the 3D pass shows the sky alone.
  const GlProgram* scene = gl.Scene(plan.shadows ? q.shadowSoftness : shaders::kNoShadows, q.vertexLighting);
  if (scene) {
    scene->Use();
    scene->Set("uViewProj", viewProj);
    scene->Set("uTexture", 0);
    scene->Set("uShadowMap", 1);
    scene->Set("uShadowViewProj", plan.shadowView.viewProjection);
    scene->Set("uShadowTexel", 1.0f / float(gl.targets.shadowSize()));
    scene->Set("uNormalOffset", plan.shadowView.texelSize * 1.2f);
    scene->Set("uShadowCenter", plan.shadowView.center);
    scene->Set("uShadowRadius", std::max(plan.shadowView.radius, 1e-3f));
    scene->Set("uToLight", toLight);
    scene->Set("uLightColor", lightColor);
    scene->Set("uAmbient", std::clamp(frame.ambient, 0.0f, 4.0f));
    scene->Set("uSkyTop", sky.top);
    scene->Set("uSkyHorizon", sky.horizon);
    scene->Set("uSkyGround", sky.ground);
    scene->Set("uCameraPos", camera.position);
    scene->Set("uFogColor", ToLinear(frame.fogColor));
    scene->Set("uExposure", 1.0f);
    const bool fog = frame.fogEnd > frame.fogStart;
    scene->Set("uFog", glm::vec2(frame.fogStart, fog ? 1.0f / (frame.fogEnd - frame.fogStart) : 0.0f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.targets.shadowTexture());
    gl.DrawBatches(plan.scene, 0, Gl::Pass::Opaque);
  }
  // The sky after opaque items, only where nothing stands, so its pixels are shaded once.
  glpass::BeginSky();
  gl.sky.Use();
  gl.sky.Set("uInvViewProj", glm::inverse(viewProj));  // world rays per corner
  gl.sky.Set("uTop", sky.top);
  gl.sky.Set("uHorizon", sky.horizon);
  gl.sky.Set("uGround", sky.ground);
  gl.sky.Set("uToLight", toLight);
  gl.sky.Set("uLightColor", lightColor);
  gl.sky.Set("uExposure", 1.0f);
  glBindVertexArray(gl.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glpass::EndSky();

  if (scene) {
    scene->Use();
    gl.DrawBatches(plan.scene, 0, Gl::Pass::Blended);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glpass::EndScenePass();

  if (gl.targets.multisampled()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.targets.sceneFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.targets.resolveFbo());
    glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  // Straight into the window: the 3D pass scaled up (and smoothed), then the UI on top. A window-sized
  // image of our own and its copy to the window cost a software rasteriser a tenth of the frame.
  // The last frame goes on screen only now, so the GPU finished it while this one was prepared.
  PresentPending();
  glpass::BeginWindowPass(size);
  if (const GlProgram* smoothing = q.fxaa ? gl.Smoothing(sceneSize, size) : nullptr) {
    smoothing->Use();
    smoothing->Set("uScene", 0);
    smoothing->Set("uTexel", 1.0f / glm::vec2(sceneSize));
    glBindTexture(GL_TEXTURE_2D, gl.targets.sceneTexture());
    glBindVertexArray(gl.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    gl.DrawWhole(gl.targets.sceneTexture());
  }
  auto now = std::chrono::steady_clock::now();
  float dt = std::chrono::duration<float>(now - gl.lastFrame).count();
  gl.lastFrame = now;
  if (gl.ui) {
    gl.ui->BeginFrame(size, dt);
    RunUiCallback();
    gl.ui->EndFrame();
  }
  if (keepFrames_) gl.kept = ReadBackBuffer(size);

  GLenum error = glGetError();
  if (error != GL_NO_ERROR && !gl.reportedGlError) {
    gl.reportedGlError = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    Log::Error(std::string("Render: OpenGL reported error ") + code + " during a frame");
  }
  // The first frame shows at once (the start is timed to it); each later one is queued and shown
  // when the next frame reaches the window: the CPU prepares that frame while the GPU (a software
  // rasteriser's threads) finishes this one, instead of each waiting for the other.
  if (!shownOnce_) {
    window_.Swap();
    shownOnce_ = true;
  } else {
    glFlush();
    presentPending_ = true;
  }
}

void GlRenderer::PresentPending() {
  if (!presentPending_) return;
  window_.Swap();
  presentPending_ = false;
}

Image GlRenderer::ReadLastFrame() const { return gl_->kept; }

void GlRenderer::KeepFrames(bool keep) {
  keepFrames_ = keep;
  if (!keep) gl_->kept = {};
}

bool GlRenderer::SaveScreenshot(const std::filesystem::path& file) {
  Image image = ReadLastFrame();
  if (image.empty()) {
    Log::Warning("Render: no screenshot " + file.string() + (keepFrames_ ? " before the first frame" : ": frames are not kept"));
    return false;
  }
  if (std::string why; !WritePng(file, image, false, &why)) {
    Log::Error("Render: the screenshot " + file.string() + " cannot be written (" + why + ")");
    return false;
  }
  return true;
}

}  // namespace curb
