/*
 * Creates and frees the off-screen framebuffers for the 3D pass and the shadow map. Ensure
 * compares the wanted sizes and sample count with the stored ones and rebuilds just the part that
 * differs. Without multisampling the scene is drawn straight into the resolve texture; with it,
 * into renderbuffers of its own that still have to be resolved. The GL context must be current for
 * each call, the destructor included, and since a rebuild leaves framebuffer 0 bound, callers bind
 * their target after Ensure.
 */
#include "platform/render/GlTargets.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace curb {
namespace {

bool Complete(GLuint fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Zeroing the names lets a later call, such as the destructor after a failed build, pass over
// them.
void Free(GLuint& fbo, GLuint& tex) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (tex) glDeleteTextures(1, &tex);
  fbo = tex = 0;
}

GLuint ColorTexture(GLint internal, glm::ivec2 size, GLenum type) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, size.x, size.y, 0, GL_RGBA, type, nullptr);
  // There is a single mip level, and the default minifying filter expects a full chain, without
  // which the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

}  // namespace

GlTargets::~GlTargets() {
  FreeScene();
  Free(shadowFbo_, shadowTex_);
}

void GlTargets::FreeScene() {
  if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
  if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  msaaFbo_ = msaaColor_ = depth_ = 0;
  Free(resolveFbo_, resolveTex_);
}

bool GlTargets::Ensure(glm::ivec2 sceneSize, int samples, int shadowSize, std::string* why) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Clamped before the comparison: if 8 is asked for and the GL offers 4, later requests for 8
  // still match the stored 4 and rebuild nothing.
  samples = std::clamp(samples, 0, int(maxSamples));
  if (sceneSize != sceneSize_ || samples != msaa_) {
    if (!BuildScene(sceneSize, samples)) {
      if (samples == 0 || !BuildScene(sceneSize, 0)) {
        *why = "the 3D framebuffer cannot be completed";
        return false;
      }
      Log::Warning("Render: multisampling x" + std::to_string(samples) + " is not available; drawing without it");
    }
  }
  // Without shadows a 1x1 map stays bound, so the shader's shadow sampler always has a depth texture.
  int wanted = std::max(shadowSize, 1);
  if (wanted != shadowSize_ && !BuildShadow(wanted)) {
    *why = "the shadow map cannot be completed";
    return false;
  }
  return true;
}

bool GlTargets::BuildScene(glm::ivec2 size, int samples) {
  FreeScene();
  sceneSize_ = size;
  msaa_ = samples;
  // The 3D pass writes display values, so 8 bits per channel keep dark tones smooth.
  resolveTex_ = ColorTexture(GL_RGBA8, size, GL_UNSIGNED_BYTE);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex_, 0);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // All attachments of a framebuffer need the same sample count, so the depth buffer goes with the
  // multisampled colour, or else onto resolveFbo_, which is still bound here.
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  bool ok = Complete(resolveFbo_) && (samples == 0 || Complete(msaaFbo_));
  if (!ok) {
    FreeScene();
    // Forgetting size and samples makes the next Ensure try again instead of taking the freed
    // targets as current.
    sceneSize_ = {0, 0};
    msaa_ = -1;
  }
  return ok;
}

bool GlTargets::BuildShadow(int size) {
  Free(shadowFbo_, shadowTex_);
  shadowSize_ = size;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow lookup return the comparison, 1 where the reference depth is at most
  // the stored one; linear filtering blends four such results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // With no colour attachment, GL 3.3 calls the framebuffer complete only if nothing is drawn to
  // or read from one.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (Complete(shadowFbo_)) return true;
  Free(shadowFbo_, shadowTex_);
  // Ensure asks for at least 1, so 0 forces a rebuild next time.
  shadowSize_ = 0;
  return false;
}

}  // namespace curb
