#include "platform/render/GlWarmUp.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "platform/core/Log.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"
#include "platform/render/MeshData.h"

namespace curb {
namespace {

bool TurnedOn(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  const std::string_view s(v);
  return s == "1" || s == "true" || s == "yes";
}

// The UI library's own shaders, as its GL 3 backend compiles them after "#version 330 core": the
// driver's cache knows a program by its code, so only the same text warms the UI pass.
const char* const kUiVersion = "#version 330 core\n";
const char* const kUiVertex =
    "uniform mat4 ProjMtx;\n"
    "in vec2 Position;\n"
    "in vec2 UV;\n"
    "in vec4 Color;\n"
    "out vec2 Frag_UV;\n"
    "out vec4 Frag_Color;\n"
    "void main()\n"
    "{\n"
    "    Frag_UV = UV;\n"
    "    Frag_Color = Color;\n"
    "    gl_Position = ProjMtx * vec4(Position.xy,0,1);\n"
    "}\n";
const char* const kUiFragment =
    "uniform sampler2D Texture;\n"
    "in vec2 Frag_UV;\n"
    "in vec4 Frag_Color;\n"
    "out vec4 Out_Color;\n"
    "void main()\n"
    "{\n"
    "    Out_Color = Frag_Color * texture(Texture, Frag_UV.st);\n"
    "}\n";

GLuint CompileUiProgram() {
  auto stage = [](GLenum type, const char* body) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {kUiVersion, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
  };
  const GLuint vs = stage(GL_VERTEX_SHADER, kUiVertex), fs = stage(GL_FRAGMENT_SHADER, kUiFragment);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A texture as the renderer makes one for the scene: mipmapped, sampled as the quality says; or
// the single white texel untextured items sample; or a render target's (one level, clamped) or the
// UI font atlas's (one level, repeated).
enum class Texel { Scene, White, Font };

GLuint MakeTexture(Texel kind, const QualitySettings& q) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const uint8_t pixels[4 * 4 * 4] = {};
  if (kind == Texel::Scene) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 2, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, q.blendMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else if (kind == Texel::White) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  if (kind != Texel::Font) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

// The GL objects of one worker's draws, in its own context.
class PassDraws {
 public:
  explicit PassDraws(const QualitySettings& q) : q_(q) {
    glGenVertexArrays(1, &meshVao_);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(3, buffers_);
    // One triangle over the whole small target, one instance with the identity as its model.
    const MeshVertex corner[3] = {{.position = {-1, -1, 0.5f}}, {.position = {3, -1, 0.5f}}, {.position = {-1, 3, 0.5f}}};
    const uint32_t indices[3] = {0, 1, 2};
    InstanceData instance{};
    instance.model = glm::mat4(1);
    glBindVertexArray(meshVao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof corner, corner, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // The renderer's mesh layout: vertices, then the per-instance attributes.
    auto attrib = [](GLuint loc, int n, size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
    };
    attrib(shaders::kPosition, 3, offsetof(MeshVertex, position));
    attrib(shaders::kNormal, 3, offsetof(MeshVertex, normal));
    attrib(shaders::kUv, 2, offsetof(MeshVertex, uv));
    attrib(shaders::kTint, 3, offsetof(MeshVertex, tint));
    attrib(shaders::kMaterial, 3, offsetof(MeshVertex, paint));
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STATIC_DRAW);
    for (GLuint loc = shaders::kModel0; loc <= shaders::kExtra; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    const GLsizei stride = sizeof(InstanceData);
    for (int col = 0; col < 4; ++col) {
      glVertexAttribPointer(shaders::kModel0 + col, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(InstanceData, model) + col * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(InstanceData, color)));
    glVertexAttribPointer(shaders::kExtra, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(InstanceData, extra)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }

  ~PassDraws() {
    glDeleteVertexArrays(1, &meshVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(3, buffers_);
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    if (ui_) glDeleteProgram(ui_);
  }

  bool Draw(WarmPass pass) {
    std::string why;
    if (!targets_.Ensure({6, 6}, q_.msaaSamples, q_.shadowMapSize > 0 ? 8 : 0, &why)) return false;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    switch (pass) {
      case WarmPass::Shadow: return DrawShadow();
      case WarmPass::Lit: return DrawLit(false, Texel::White);
      case WarmPass::LitTextured: return DrawLit(false, Texel::Scene);
      case WarmPass::SeeThrough: return DrawLit(true, Texel::White);
      case WarmPass::SeeThroughTextured: return DrawLit(true, Texel::Scene);
      case WarmPass::Sky: return DrawSky();
      case WarmPass::Copy:
      case WarmPass::Smoothing: return DrawToWindow(pass == WarmPass::Smoothing);
      case WarmPass::Ui: return DrawUi();
    }
    return false;
  }

 private:
  bool Build(GlProgram& p, const char* name, const char* vs, const char* fs) {
    std::string error;
    return p.linked() || p.Build(name, vs, fs, &error);
  }
  GLuint Texture(Texel kind) {
    textures_.push_back(MakeTexture(kind, q_));
    return textures_.back();
  }
  void MeshTriangle() {
    glBindVertexArray(meshVao_);
    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1, 0);
    glBindVertexArray(0);
  }
  void FullTriangle() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  }

  bool DrawShadow() {
    if (!targets_.shadowFbo() || !Build(shadow_, "warm-shadow", shaders::kShadowVertex, shaders::kShadowFragment)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.shadowFbo());
    glViewport(0, 0, targets_.shadowSize(), targets_.shadowSize());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_.Use();
    shadow_.Set("uLightViewProj", glm::mat4(1));
    MeshTriangle();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    return true;
  }

  // An untextured or textured item, with the shadow map on unit 1, opaque or see-through.
  bool DrawLit(bool blended, Texel kind) {
    const int kernel = q_.shadowMapSize > 0 ? std::max(q_.shadowSoftness, shaders::kNoShadows) : shaders::kNoShadows;
    if (!lit_.linked()) {
      std::string error;
      if (!lit_.Build("warm-lit", shaders::SceneVertex(kernel, q_.vertexLighting).c_str(),
                      shaders::SceneFragment(kernel, q_.vertexLighting).c_str(), &error))
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo());
    glViewport(0, 0, 6, 6);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (blended) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    lit_.Use();
    lit_.Set("uViewProj", glm::mat4(1));
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_.shadowTexture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(kind));
    MeshTriangle();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    return true;
  }

  bool DrawSky() {
    if (!Build(sky_, "warm-sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo());
    glViewport(0, 0, 6, 6);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uInvViewProj", glm::mat4(1));
    FullTriangle();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    return true;
  }

  // The 3D pass's image into the window (this worker's hidden one: the same pixel format).
  bool DrawToWindow(bool smoothed) {
    GlProgram& p = smoothed ? post_ : copy_;
    if (!Build(p, smoothed ? "warm-post" : "warm-copy", shaders::kPostVertex,
               smoothed ? shaders::kPostFragment : shaders::kCopyFragment))
      return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 6, 6);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    p.Use();
    p.Set(smoothed ? "uScene" : "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets_.sceneTexture());
    FullTriangle();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }

  // The UI's draws: text and shapes from the font atlas, and pictures from scene textures.
  bool DrawUi() {
    if (!ui_ && !(ui_ = CompileUiProgram())) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 6, 6);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glUseProgram(ui_);
    const float ortho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(ui_, "ProjMtx"), 1, GL_FALSE, ortho);
    glUniform1i(glGetUniformLocation(ui_, "Texture"), 0);
    glBindSampler(0, 0);
    struct UiVertex {
      float pos[2], uv[2];
      uint8_t col[4];
    };
    const UiVertex v[3] = {{{-1, -1}, {0, 0}, {255, 255, 255, 255}},
                           {{3, -1}, {1, 0}, {255, 255, 255, 255}},
                           {{-1, 3}, {0, 1}, {255, 255, 255, 255}}};
    const uint16_t idx[3] = {0, 1, 2};
    GLuint vao = 0, bufs[2] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, bufs);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, bufs[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufs[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STREAM_DRAW);
    const GLint pos = glGetAttribLocation(ui_, "Position"), uv = glGetAttribLocation(ui_, "UV"),
                col = glGetAttribLocation(ui_, "Color");
    glEnableVertexAttribArray(GLuint(pos));
    glEnableVertexAttribArray(GLuint(uv));
    glEnableVertexAttribArray(GLuint(col));
    glVertexAttribPointer(GLuint(pos), 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(GLuint(col), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, col)));
    glActiveTexture(GL_TEXTURE0);
    for (Texel kind : {Texel::Font, Texel::Scene}) {
      glBindTexture(GL_TEXTURE_2D, Texture(kind));
      glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr, 0);
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(2, bufs);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return true;
  }

  QualitySettings q_;
  GlTargets targets_;
  GlProgram shadow_, lit_, sky_, copy_, post_;
  GLuint ui_ = 0;
  GLuint meshVao_ = 0, emptyVao_ = 0, buffers_[3] = {};
  std::vector<GLuint> textures_;
};

}  // namespace

WarmUpEnvironment WarmUpEnvironment::FromProcess() {
  WarmUpEnvironment env;
  env.driverCacheOff = TurnedOn("MESA_SHADER_CACHE_DISABLE") || TurnedOn("MESA_GLSL_CACHE_DISABLE");
  const char* own = std::getenv("CURB_GL_WARMUP");
  env.turnedOff = own && std::string_view(own) == "0";
  return env;
}

WarmUpPlan PlanWarmUp(const QualitySettings& q, bool softwareRasteriser, const WarmUpEnvironment& env, int processors) {
  WarmUpPlan plan;
  if (env.turnedOff) {
    plan.whyNone = "turned off (CURB_GL_WARMUP=0)";
  } else if (!softwareRasteriser) {
    plan.whyNone = "not needed on this GPU";
  } else if (env.driverCacheOff) {
    plan.whyNone = "the driver's shader cache is off, so other contexts' work would not reach this one";
  } else if (processors < 2) {
    plan.whyNone = "one processor: nothing to draw beside the main thread";
  } else if (env.keptPrograms) {
    // Most starts are these: the workers would cost a quarter more CPU for a cache already warm.
    plan.whyNone = "an earlier start kept its programs, so the driver's cache is warm";
  }
  if (!plan.whyNone.empty()) return plan;
  // Each worker context pays for its own start and program compiles (a tenth of a second on a
  // software GL) before its first variant, so the costliest variants (the lit pass for untextured
  // and for textured items, the see-through pass) get a worker each, and the rest share: six
  // workers put the first frame of a cold start at half its time, four at 60%, two at 95%. With
  // fewer processors than that the groups share workers (one is left for the main thread). The
  // menu draws no untextured see-through item, so that variant waits for its first draw as before.
  std::vector<std::vector<WarmPass>> groups = {{WarmPass::Lit}, {WarmPass::LitTextured}, {WarmPass::SeeThroughTextured}};
  // The first frame may be drawn at another level than the renderer starts at (the menu sets the
  // player's): the plain copy is warmed always, the smoothed one when this level smooths.
  groups.push_back({WarmPass::Sky, WarmPass::Copy});
  if (q.fxaa) groups.back().push_back(WarmPass::Smoothing);
  if (q.shadowMapSize > 0) groups.push_back({WarmPass::Shadow});
  groups.push_back({WarmPass::Ui});
  const size_t workers = std::min(groups.size(), size_t(processors - 1));
  plan.workers.resize(workers);
  for (size_t i = 0; i < groups.size(); ++i)
    plan.workers[i % workers].insert(plan.workers[i % workers].end(), groups[i].begin(), groups[i].end());
  return plan;
}

struct GlWarmUp::Worker {
  SDL_Window* window = nullptr;  // hidden: a drawable of the main window's pixel format of its own
  SDL_GLContext context = nullptr;
  std::vector<WarmPass> passes;
  std::string failure;  // why its context could not be made
  std::thread thread;
  std::atomic<bool> drawn{false};
};

std::unique_ptr<GlWarmUp> GlWarmUp::Start(const QualitySettings& q, const WarmUpPlan& plan) {
  if (plan.workers.empty()) {
    Log::Info("render: passes compile at their first draw (" + plan.whyNone + ")");
    return nullptr;
  }
  std::unique_ptr<GlWarmUp> warm(new GlWarmUp());
  warm->started_ = std::chrono::steady_clock::now();
  std::string failure;
  for (const auto& passes : plan.workers) {
    auto w = std::make_unique<Worker>();
    w->passes = passes;
    w->window = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w->window) {
      failure = SDL_GetError();
      break;
    }
    warm->workers_.push_back(std::move(w));
  }
  if (warm->workers_.empty()) {
    Log::Info("render: no window for a second GL context (" + failure + "); passes compile at their first draw");
    return nullptr;
  }
  for (auto& w : warm->workers_) {
    Worker* worker = w.get();
    worker->thread = std::thread([worker, q] {
      // Made here rather than on the main thread, which has the menu to load meanwhile; making a
      // context makes it current on this thread.
      worker->context = SDL_GL_CreateContext(worker->window);
      if (!worker->context) {
        worker->failure = SDL_GetError();
        return;
      }
      bool all = true;
      {
        PassDraws draws(q);
        for (WarmPass p : worker->passes) all = draws.Draw(p) && all;
        glFinish();
      }
      SDL_GL_MakeCurrent(worker->window, nullptr);
      worker->drawn = all;
    });
  }
  return warm;
}

bool GlWarmUp::Finish() {
  if (finished_) return allDrawn_;
  finished_ = true;
  allDrawn_ = true;
  using Ms = std::chrono::duration<double, std::milli>;
  const auto waitFrom = std::chrono::steady_clock::now();
  for (auto& w : workers_) {
    if (w->thread.joinable()) w->thread.join();
    allDrawn_ = allDrawn_ && w->drawn;
  }
  const auto done = std::chrono::steady_clock::now();
  std::string failure;
  for (auto& w : workers_) {
    if (!w->failure.empty()) failure = w->failure;
    if (w->context) SDL_GL_DeleteContext(w->context);
    SDL_DestroyWindow(w->window);
  }
  if (!failure.empty()) Log::Info("render: no second GL context (" + failure + "); passes compile at their first draw");
  char line[160];
  std::snprintf(line, sizeof line, "render: %zu warm-up contexts %s in %.0f ms, the first frame waited %.0f ms for them",
                workers_.size(), allDrawn_ ? "drew every pass" : "missed a pass (it compiles at its first draw)",
                Ms(done - started_).count(), Ms(done - waitFrom).count());
  Log::Info(line);
  workers_.clear();
  return allDrawn_;
}

GlWarmUp::~GlWarmUp() { Finish(); }

}  // namespace curb
