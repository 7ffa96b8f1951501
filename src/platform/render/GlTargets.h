#pragma once
// The framebuffers of the GL renderer (internal): the 3D pass (optionally multisampled) at the
// render scale, its resolved colour, and the shadow map. The window itself takes the final image.

#include <string>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace curb {

class GlTargets {
 public:
  GlTargets() = default;
  ~GlTargets();
  GlTargets(const GlTargets&) = delete;
  GlTargets& operator=(const GlTargets&) = delete;

  /// (Re)creates what changed. False, with the reason, when a framebuffer cannot be completed even
  /// without multisampling.
  bool Ensure(glm::ivec2 sceneSize, int msaaSamples, int shadowSize, std::string* why);

  GLuint sceneFbo() const { return msaa_ ? msaaFbo_ : resolveFbo_; }
  GLuint resolveFbo() const { return resolveFbo_; }
  GLuint sceneTexture() const { return resolveTex_; }
  bool multisampled() const { return msaa_ > 0; }
  GLuint shadowFbo() const { return shadowFbo_; }
  GLuint shadowTexture() const { return shadowTex_; }
  glm::ivec2 sceneSize() const { return sceneSize_; }
  int shadowSize() const { return shadowSize_; }

 private:
  bool BuildScene(glm::ivec2 size, int samples);
  bool BuildShadow(int size);
  void FreeScene();

  glm::ivec2 sceneSize_{0, 0};
  int msaa_ = -1, shadowSize_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, depth_ = 0;
  GLuint resolveFbo_ = 0, resolveTex_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
};

}  // namespace curb
