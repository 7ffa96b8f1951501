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
#include <sched.h>

#include "platform/core/Log.h"
#include "platform/render/DrawBatches.h"
#include "platform/render/GlPassStates.h"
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

// A texture as the renderer makes one for the scene (mipmapped, sampled as the quality says; the
// white one untextured items sample is made alike), or the UI font atlas's (one level).
enum class Texel { Scene, Font };

GLuint MakeTexture(Texel kind, const QualitySettings& q, float maxAnisotropy) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const uint8_t pixels[4 * 4 * 4] = {};
  if (kind == Texel::Scene) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 2, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glpass::SceneTextureSampling(q, maxAnisotropy);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
    // Through the renderer's mesh layout, its instances from the start of their buffer.
    glpass::SetUpMeshVao(meshVao_, buffers_[0], buffers_[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof corner, corner, GL_STATIC_DRAW);
    glBindVertexArray(meshVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STATIC_DRAW);
    glpass::PointInstances(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    maxAnisotropy_ = glpass::MaxAnisotropy();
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
    if (!targets_.Ensure(kSize, q_.msaaSamples, q_.shadowMapSize > 0 ? 8 : 0, &why)) return false;
    glpass::BeginFrame();
    switch (pass) {
      case WarmPass::Shadow: return DrawShadow();
      case WarmPass::Lit: return DrawLit(false);
      case WarmPass::SeeThrough: return DrawLit(true);
      case WarmPass::Sky: return DrawSky();
      case WarmPass::Copy:
      case WarmPass::Smoothing: return DrawToWindow(pass == WarmPass::Smoothing);
      case WarmPass::UiText: return DrawUi(Texel::Font);
      case WarmPass::UiPicture: return DrawUi(Texel::Scene);
    }
    return false;
  }

 private:
  bool Build(GlProgram& p, const char* name, const char* vs, const char* fs) {
    std::string error;
    return p.linked() || p.Build(name, vs, fs, &error);
  }
  GLuint Texture(Texel kind) {
    textures_.push_back(MakeTexture(kind, q_, maxAnisotropy_));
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
    glpass::BeginShadowPass(targets_);
    shadow_.Use();
    shadow_.Set("uLightViewProj", glm::mat4(1));
    MeshTriangle();
    glpass::EndShadowPass();
    return true;
  }

  // An item, with the shadow map on unit 1, opaque or see-through.
  bool DrawLit(bool blended) {
    const int kernel = q_.shadowMapSize > 0 ? std::max(q_.shadowSoftness, shaders::kNoShadows) : shaders::kNoShadows;
    if (!lit_.linked()) {
      std::string error;
      if (!lit_.Build("warm-lit", shaders::SceneVertex(kernel, q_.vertexLighting).c_str(),
                      shaders::SceneFragment(kernel, q_.vertexLighting).c_str(), &error))
        return false;
    }
    glpass::BeginScenePass(targets_, kSize);
    // See-through items draw after the sky, as the renderer draws them.
    if (blended) {
      glpass::BeginSky();
      glpass::EndSky();
      glpass::BeginSeeThrough();
    }
    lit_.Use();
    lit_.Set("uViewProj", glm::mat4(1));
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_.shadowTexture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(Texel::Scene));
    MeshTriangle();
    if (blended) glpass::EndSeeThrough();
    glpass::EndScenePass();
    return true;
  }

  bool DrawSky() {
    if (!Build(sky_, "warm-sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
    glpass::BeginScenePass(targets_, kSize);
    glpass::BeginSky();
    sky_.Use();
    sky_.Set("uInvViewProj", glm::mat4(1));
    FullTriangle();
    glpass::EndSky();
    glpass::EndScenePass();
    return true;
  }

  // The 3D pass's image into the window (this worker's hidden one: the same pixel format), smoothed
  // by the variant the renderer picks for the level's scale.
  bool DrawToWindow(bool smoothed) {
    GlProgram& p = smoothed ? post_ : copy_;
    const bool windowSized = q_.renderScale >= 1;
    if (!Build(p, smoothed ? "warm-post" : "warm-copy", shaders::kPostVertex,
               !smoothed ? shaders::kCopyFragment : windowSized ? shaders::kPostSameSizeFragment : shaders::kPostFragment))
      return false;
    glpass::EndScenePass();
    glpass::BeginWindowPass(kSize);
    p.Use();
    p.Set(smoothed ? "uScene" : "uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets_.sceneTexture());
    FullTriangle();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }

  // The UI's draws: text and shapes from the font atlas, or pictures from scene textures.
  bool DrawUi(Texel kind) {
    if (!ui_ && !(ui_ = CompileUiProgram())) return false;
    glpass::EndScenePass();
    glpass::BeginWindowPass(kSize);
    // The UI library's GL 3 backend sets these itself before its draws.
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
    glBindTexture(GL_TEXTURE_2D, Texture(kind));
    glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr, 0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(2, bufs);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return true;
  }

  static constexpr glm::ivec2 kSize{6, 6};
  QualitySettings q_;
  float maxAnisotropy_ = 1;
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
  // Each worker context pays for its own start, and for its own compile of the parts a program's
  // variants share (the lit pass's vertex stage alone is a tenth of a second on a software GL), so
  // a group holds the passes of one program. With processors to spare the lit pass's opaque and
  // see-through variants, the costliest, are split, each on a worker of its own; else one worker
  // compiles the program once for both.
  const size_t others = 3 + (q.shadowMapSize > 0 ? 1 : 0);  // sky, into the window, UI, shadow
  const bool splitLit = size_t(processors) >= others + 2;
  if (splitLit) {
    plan.groups = {{WarmPass::Lit}, {WarmPass::SeeThrough}};
  } else {
    plan.groups = {{WarmPass::Lit, WarmPass::SeeThrough}};
  }
  // The 3D pass reaches the window smoothed or copied, as the level says.
  if (q.fxaa) plan.groups.push_back({WarmPass::Smoothing});
  plan.groups.push_back({WarmPass::UiText});
  plan.groups.push_back({WarmPass::Sky});
  if (q.shadowMapSize > 0) plan.groups.push_back({WarmPass::Shadow});
  if (!q.fxaa) plan.groups.push_back({WarmPass::Copy});
  // The menu's first frame shows text only; its pictures come a few frames later.
  plan.later = {WarmPass::UiPicture};
  // A worker a processor: the main thread loads the menu meanwhile, and once it waits for the
  // warm-up its processor takes a group too. On two processors this drew the first frame of a cold
  // start sooner than one worker, which left a processor idle while the main thread waited.
  plan.workers = std::min(plan.groups.size(), size_t(processors));
  return plan;
}

int ProcessorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

struct GlWarmUp::Worker {
  SDL_Window* window = nullptr;  // hidden: a drawable of the main window's pixel format of its own
  SDL_GLContext context = nullptr;
  std::string failure;  // why its context could not be made
  std::thread thread;
  std::atomic<bool> done{false};  // no group left for it: the thread ends
};

std::unique_ptr<GlWarmUp> GlWarmUp::Start(const QualitySettings& q, const WarmUpPlan& plan) {
  if (plan.groups.empty() || plan.workers == 0) {
    Log::Info("render: passes compile at their first draw (" + plan.whyNone + ")");
    return nullptr;
  }
  std::unique_ptr<GlWarmUp> warm(new GlWarmUp());
  warm->started_ = std::chrono::steady_clock::now();
  warm->groups_ = plan.groups;
  warm->firstGroups_ = plan.groups.size();
  if (!plan.later.empty()) warm->groups_.push_back(plan.later);
  std::string failure;
  for (size_t i = 0; i < plan.workers; ++i) {
    auto w = std::make_unique<Worker>();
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
  warm->liveWorkers_ = warm->workers_.size();
  GlWarmUp* self = warm.get();
  for (auto& w : warm->workers_) {
    Worker* worker = w.get();
    worker->thread = std::thread([self, worker, q] {
      // Made here rather than on the main thread, which has the menu to load meanwhile; making a
      // context makes it current on this thread.
      worker->context = SDL_GL_CreateContext(worker->window);
      if (worker->context) {
        PassDraws draws(q);
        for (size_t g; (g = self->nextGroup_++) < self->groups_.size();) {
          bool all = true;
          for (WarmPass p : self->groups_[g]) all = draws.Draw(p) && all;
          glFinish();
          if (g >= self->firstGroups_) continue;
          std::lock_guard<std::mutex> lock(self->mutex_);
          ++self->firstDrawn_;
          self->missed_ = self->missed_ || !all;
          self->progress_.notify_all();
        }
      } else {
        worker->failure = SDL_GetError();
      }
      if (worker->context) SDL_GL_MakeCurrent(worker->window, nullptr);
      {
        std::lock_guard<std::mutex> lock(self->mutex_);
        --self->liveWorkers_;
        self->progress_.notify_all();
      }
      worker->done = true;
    });
  }
  return warm;
}

bool GlWarmUp::Finish() {
  if (finished_) return allDrawn_;
  finished_ = true;
  using Ms = std::chrono::duration<double, std::milli>;
  const auto waitFrom = std::chrono::steady_clock::now();
  {
    // Until every first-frame group is drawn, or no worker is left to draw the rest.
    std::unique_lock<std::mutex> lock(mutex_);
    progress_.wait(lock, [this] { return firstDrawn_ == firstGroups_ || liveWorkers_ == 0; });
    allDrawn_ = firstDrawn_ == firstGroups_ && !missed_;
  }
  const auto drawn = std::chrono::steady_clock::now();
  std::string failure;
  for (auto& w : workers_) {
    if (w->done && !w->failure.empty()) failure = w->failure;
  }
  if (!failure.empty()) Log::Info("render: no second GL context (" + failure + "); passes compile at their first draw");
  char line[160];
  std::snprintf(line, sizeof line, "render: %zu warm-up contexts %s in %.0f ms, the first frame waited %.0f ms for them",
                workers_.size(), allDrawn_ ? "drew every pass" : "missed a pass (it compiles at its first draw)",
                Ms(drawn - started_).count(), Ms(drawn - waitFrom).count());
  Log::Info(line);
  if (done()) Release();
  return allDrawn_;
}

bool GlWarmUp::done() const {
  return std::all_of(workers_.begin(), workers_.end(), [](const auto& w) { return w->done.load(); });
}

void GlWarmUp::Release() {
  for (auto& w : workers_) {
    if (w->thread.joinable()) w->thread.join();
    if (w->context) SDL_GL_DeleteContext(w->context);
    SDL_DestroyWindow(w->window);
  }
  workers_.clear();
}

GlWarmUp::~GlWarmUp() {
  Finish();
  Release();
}

}  // namespace curb
