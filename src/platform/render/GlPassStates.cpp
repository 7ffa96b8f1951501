/*
 * Switches fixed-function state on the current OpenGL context; nothing here draws, and the state
 * itself is what the calls share. Each pass sets only what differs from the state it expects to
 * find, so order matters: BeginFrame first, then the shadow pass, the scene pass with its
 * see-through and sky pairs, and the window pass last. The mesh functions split one vertex layout
 * in two: SetUpMeshVao fixes the per-vertex half once, PointInstances re-aims the per-instance
 * half.
 */
#include "platform/render/GlPassStates.h"

#include <algorithm>

#include "platform/render/DrawBatches.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTargets.h"
#include "platform/render/MeshData.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace curb::glpass {

// One three-float attribute reads all three fields, so reordering them must fail the build.
static_assert(offsetof(MeshVertex, glow) == offsetof(MeshVertex, paint) + sizeof(float) &&
              offsetof(MeshVertex, brake) == offsetof(MeshVertex, glow) + sizeof(float));

void SetUpMeshVao(GLuint vao, GLuint vbo, GLuint ibo) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // The VAO records this binding, so it must come while the VAO is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  auto attrib = [](GLuint loc, int n, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
  };
  attrib(shaders::kPosition, 3, offsetof(MeshVertex, position));
  attrib(shaders::kNormal, 3, offsetof(MeshVertex, normal));
  attrib(shaders::kUv, 2, offsetof(MeshVertex, uv));
  attrib(shaders::kTint, 3, offsetof(MeshVertex, tint));
  attrib(shaders::kMaterial, 3, offsetof(MeshVertex, paint));  // paint, glow, brake follow each other
  // Needs consecutive locations from kModel0 to kExtra. Divisor 1 advances them once per instance,
  // not per vertex.
  for (GLuint loc = shaders::kModel0; loc <= shaders::kExtra; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
}

// A matrix attribute takes four locations, one per column: column 2 starts 32 bytes into the
// instance.
void PointInstances(size_t byteOffset) {
  const GLsizei stride = sizeof(InstanceData);
  for (int col = 0; col < 4; ++col) {
    glVertexAttribPointer(shaders::kModel0 + col, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(byteOffset + offsetof(InstanceData, model) + col * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(byteOffset + offsetof(InstanceData, color)));
  glVertexAttribPointer(shaders::kExtra, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(byteOffset + offsetof(InstanceData, extra)));
}

float MaxAnisotropy() {
  float most = 1;
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
  return most;
}

void SceneTextureSampling(const QualitySettings& q, float maxAnisotropy) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, q.blendMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Without the extension the enum is invalid, hence the guard. A setting of 8 on a driver limit
  // of 4 gives 4.
  if (maxAnisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(q.anisotropy, maxAnisotropy));
}

void BeginFrame() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Depth clears obey this mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
}

void BeginShadowPass(const GlTargets& targets) {
  glBindFramebuffer(GL_FRAMEBUFFER, targets.shadowFbo());
  glViewport(0, 0, targets.shadowSize(), targets.shadowSize());
  glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Offset is 1.5 times the polygon's depth slope plus two smallest depth steps.
  glPolygonOffset(1.5f, 2.0f);
}

void EndShadowPass() { glDisable(GL_POLYGON_OFFSET_FILL); }

void BeginScenePass(const GlTargets& targets, glm::ivec2 sceneSize) {
  glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
  glViewport(0, 0, sceneSize.x, sceneSize.y);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void BeginSeeThrough() {
  glEnable(GL_BLEND);
  // Depth testing stays on, so opaque items still hide these.
  glDepthMask(GL_FALSE);
}

void EndSeeThrough() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void BeginSky() {
  glDisable(GL_CULL_FACE);
  // At far-plane depth 1, GL_LESS would reject the sky against an equally deep empty buffer.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
}

// Culling stays off afterwards.
void EndSky() {
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void EndScenePass() {
  glDisable(GL_CULL_FACE);
  // Stays off until the next BeginFrame.
  glDisable(GL_DEPTH_TEST);
}

void BeginWindowPass(glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, size.x, size.y);
  // The UI pass of the frame before may leave blending and scissors on.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace curb::glpass
