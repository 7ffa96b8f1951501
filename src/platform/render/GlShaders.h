#pragma once
// GLSL 3.30 sources of the GL renderer's passes (internal).

#include <string>

namespace curb::shaders {

/// Shadow kernels of the lit pass besides the quality levels' (0 four filtered taps, r > 0 a (2r+1)²
/// kernel).
constexpr int kNoShadows = -2;
constexpr int kOneShadowTap = -1;
/// The two stages of the lit pass for one shadow kernel, lit per pixel or (cheaper) per vertex.
std::string SceneVertex(int shadowKernel, bool vertexLight);
std::string SceneFragment(int shadowKernel, bool vertexLight);
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;
/// The same smoothing for a scene of the window's size (its middle taps read single texels).
extern const char* const kPostSameSizeFragment;
// Draws a texture over the whole target: the 3D pass scaled up to the window.
extern const char* const kCopyFragment;

/// Vertex attribute locations shared by the mesh setup and the shaders.
enum Attribute { kPosition = 0, kNormal = 1, kUv = 2, kTint = 3, kModel0 = 4, kColor = 8, kExtra = 9,
                 kMaterial = 10 };

}  // namespace curb::shaders
