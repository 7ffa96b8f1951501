#pragma once
// The framebuffers of the GL renderer (internal): the 3D pass (optionally multisampled) at the
// render scale, its resolved colour, the window-sized final image the UI is drawn on, and the
// shadow map.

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
  bool Ensure(glm::ivec2 sceneSize, int msaaSamples, glm::ivec2 finalSize, int shadowSize, std::string* why);

  GLuint sceneFbo() const { return msaa_ ? msaaFbo_ : resolveFbo_; }
  GLuint resolveFbo() const { return resolveFbo_; }
  GLuint sceneTexture() const { return resolveTex_; }
  GLuint finalTexture() const { return finalTex_; }
  bool multisampled() const { return msaa_ > 0; }
  GLuint finalFbo() const { return finalFbo_; }
  GLuint shadowFbo() const { return shadowFbo_; }
  GLuint shadowTexture() const { return shadowTex_; }
  glm::ivec2 sceneSize() const { return sceneSize_; }
  glm::ivec2 finalSize() const { return finalSize_; }
  int shadowSize() const { return shadowSize_; }

 private:
  bool BuildScene(glm::ivec2 size, int samples);
  bool BuildFinal(glm::ivec2 size);
  bool BuildShadow(int size);
  void FreeScene();

  glm::ivec2 sceneSize_{0, 0}, finalSize_{0, 0};
  int msaa_ = -1, shadowSize_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, depth_ = 0;
  GLuint resolveFbo_ = 0, resolveTex_ = 0;
  GLuint finalFbo_ = 0, finalTex_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
};

}  // namespace curb
