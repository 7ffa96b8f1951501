#pragma once
// The GL state each pass of the renderer draws with: the mesh vertex layout, how scene textures are
// sampled, and the depth, cull, blend and target set-up of each pass (internal to the GL renderer).
// A software GL compiles a pass's code for the exact states of its draw, so the renderer and the
// warm-up (GlWarmUp.cpp) both set their passes up here: what the warm-up draws is what the
// renderer's first frame meets.

#include <cstddef>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "platform/render/Quality.h"

namespace curb {

class GlTargets;

namespace glpass {

/// The VAO every mesh draws through: vertices from `vbo` (MeshVertex) and indices from `ibo`; the
/// per-instance attributes are enabled, and PointInstances points them.
void SetUpMeshVao(GLuint vao, GLuint vbo, GLuint ibo);
/// Points the per-instance attributes of the bound VAO at `byteOffset` of the bound array buffer
/// (InstanceData); without base-instance draws (GL 3.3) each batch points them again.
void PointInstances(size_t byteOffset);

/// The most anisotropic filtering the current context's driver offers (1: none).
float MaxAnisotropy();
/// The sampling of a scene texture (mipmapped, repeated) at `q`, on the texture bound to
/// GL_TEXTURE_2D; anisotropy up to the driver's `maxAnisotropy` (1: none).
void SceneTextureSampling(const QualitySettings& q, float maxAnisotropy);

/// The state every frame starts from: depth tested, no scissor, no blending (see-through items
/// blend by alpha).
void BeginFrame();
/// The shadow map's depth from both sides of every caster, pushed back against acne.
void BeginShadowPass(const GlTargets& targets);
void EndShadowPass();
/// The 3D pass into its target of `sceneSize`, back faces culled.
void BeginScenePass(const GlTargets& targets, glm::ivec2 sceneSize);
/// See-through items of the 3D pass: blended, not writing depth.
void BeginSeeThrough();
void EndSeeThrough();
/// The sky after opaque items, only where nothing stands (it sits on the far plane).
void BeginSky();
void EndSky();
void EndScenePass();
/// Into the window of `size`: the 3D pass's image, then the UI.
void BeginWindowPass(glm::ivec2 size);

}  // namespace glpass
}  // namespace curb
