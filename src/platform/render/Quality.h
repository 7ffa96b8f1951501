#pragma once
// Graphics quality levels 0 (fastest) to 5 (finest) and what each one turns on.

#include <string_view>

namespace curb {

/// What one level turns on.
struct QualitySettings {
  float renderScale = 1;     ///< 3D pass resolution relative to the window (UI stays sharp)
  int shadowMapSize = 0;     ///< pixels per side; 0 = no shadows
  int shadowSoftness = 0;    ///< PCF kernel radius in texels; 0: four filtered taps, −1: one (the 2x2 hardware filter)
  float shadowDistance = 0;  ///< metres from the camera that shadows reach
  int msaaSamples = 0;       ///< multisampling of the 3D pass; 0 = off
  bool fxaa = false;         ///< edge smoothing in the final pass
  float drawDistance = 1;    ///< multiplier on every layer's cull distance (capped at the far clip)
  float anisotropy = 1;      ///< texture filtering on slanted surfaces (ground)
  bool blendMips = true;     ///< trilinear: neighbouring mip levels blended, so no seam where they meet
  bool vertexLighting = false;  ///< sun, sky fill and highlight worked out per vertex, not per pixel
};

constexpr int kMinQuality = 0;
constexpr int kMaxQuality = 5;
constexpr int kDefaultQuality = 3;  ///< the engine's level until the game sets one

/// The settings of a level; levels outside 0..5 are clamped. A software rasteriser trades what costs
/// it most (see the .cpp): multisampling, the smoothing pass where the 3D pass is scaled up anyway,
/// anisotropy, mip blending, shadow taps, and lighting per pixel.
QualitySettings QualityForLevel(int level, bool softwareRasteriser = false);

/// Whether the GPU's name (GL_RENDERER) is one of Mesa's software rasterisers.
bool IsSoftwareRasteriser(std::string_view gpuName);

}  // namespace curb
