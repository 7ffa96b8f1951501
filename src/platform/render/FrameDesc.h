#pragma once
// What one frame shows: a camera, the light, fog, the sky and a flat list of items. Whoever owns the
// scene fills it every frame; the renderer knows nothing else about the world.
//
// Conventions: world units are metres, +Y is up; a camera looks down its local −Z with +Y up;
// colours are in sRGB, 0..1 (the renderer lights in linear space).

#include <array>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace curb {

/// The built-in meshes, all fitting the unit box −0.5..0.5 in model space (scale by the model matrix).
/// Box: a cube. Ramp: a wedge rising from −Z (height 0) to +Z (full height). Cylinder: axis +Y.
/// Sphere: radius 0.5. Plane: the XZ square at y = 0 facing +Y. Wheel: a tyre with a light hub, axle +X.
/// Values from Count on name meshes made with Renderer::RegisterMesh (the parts of loaded models).
enum class MeshKind : uint16_t { Box, Ramp, Cylinder, Sphere, Plane, Wheel, Count };

constexpr int kRenderLayers = 32;

struct DrawItem {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 model{1.0f};                ///< model to world
  glm::vec4 color{1, 1, 1, 1};          ///< sRGB tint; alpha < 1 draws blended after opaque items
  int texture = -1;                     ///< from CreateTexture / LoadTexture; −1 none
  int layer = 0;                        ///< render layer 0..31, for per-layer cull distances
  bool castsShadow = true;
  glm::vec2 uvScale{1, 1};              ///< texture repeats across the mesh (ground tiles)
  float brakeGlow = 0;                  ///< 0..1, lights the mesh's brake-light vertices
  float worldUvTile = 0;                ///< > 0: texture laid in world space, one tile per this many metres
};

struct CameraView {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};       ///< identity looks down −Z
  float fovYDeg = 60;                   ///< vertical field of view, degrees
  float nearClip = 0.3f;                ///< metres
  float farClip = 1000;                 ///< metres
  /// Per-layer drawing distance along the view direction, metres; 0 leaves the layer at farClip.
  std::array<float, kRenderLayers> layerCullDistances{};
};

/// Sky gradient: `top` overhead, `horizon` at eye level, `ground` below the horizon.
struct Sky {
  glm::vec3 top{0.25f, 0.50f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 ground{0.45f, 0.45f, 0.42f};
};

struct FrameDesc {
  CameraView camera;
  glm::vec3 lightDir{-0.4f, -0.8f, -0.45f};  ///< direction the sunlight travels (need not be unit)
  glm::vec3 lightColor{1.0f, 0.96f, 0.88f};  ///< sRGB
  float ambient = 0.45f;                     ///< 0..1, strength of the sky's fill light
  glm::vec3 fogColor{0.75f, 0.85f, 0.95f};   ///< sRGB; match the sky horizon for a clean edge
  float fogStart = 60;                       ///< metres from the camera where fog begins
  float fogEnd = 400;                        ///< metres where it is complete; <= fogStart turns fog off
  Sky sky;
  std::vector<DrawItem> items;
};

}  // namespace curb
