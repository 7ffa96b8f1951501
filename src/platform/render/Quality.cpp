#include "platform/render/Quality.h"

#include <algorithm>
#include <array>

namespace curb {

namespace {
constexpr float kSoftwareLowScale = 0.7f;
}  // namespace

QualitySettings QualityForLevel(int level, bool softwareRasteriser) {
  // Medium keeps four filtered shadow taps: the 3×3 kernel doubled the lit pass on a software GL.
  // Anisotropic filtering stays low up to High: on a software GL it costs more than the rest of the
  // frame on textured ground seen at a grazing angle.
  //                                 scale  map   pcf  shadowDist msaa fxaa  draw   aniso
  static const std::array<QualitySettings, 6> kLevels = {{
      {0.50f, 0, 0, 0, 0, false, 0.50f, 1},
      {0.75f, 0, 0, 0, 0, true, 0.70f, 1},
      {0.85f, 1024, 0, 45, 0, true, 0.85f, 1},
      {1.00f, 2048, 1, 60, 2, false, 1.00f, 2},
      {1.00f, 2048, 1, 75, 4, false, 1.15f, 16},
      {1.00f, 4096, 2, 90, 4, true, 1.30f, 16},
  }};
  QualitySettings q = kLevels[std::clamp(level, kMinQuality, kMaxQuality)];
  if (softwareRasteriser) {
    // Multisampling costs a software rasteriser seconds a frame once the city is textured; the post
    // pass's edge smoothing gives most of the look for a fraction of it. Its anisotropic filtering
    // takes many texture reads per pixel: 2x alone made a High frame of the city 3-4 times slower.
    // Reading one mip level instead of blending two took a Medium frame of the city from 38 to 28 ms;
    // the seam between levels is faint on the game's textures.
    // Below High the 3D pass is scaled up to the window, which softens its edges already; the
    // smoothing pass would add nine texture reads a window pixel (a quarter of a Low frame on four
    // threads).
    if (q.msaaSamples > 0) {
      q.msaaSamples = 0;
      q.fxaa = true;
    } else if (q.renderScale < 1) {
      q.fxaa = false;
    }
    q.anisotropy = 1;
    q.blendMips = false;
    // Per-pixel work decides its frame: four shadow taps were a third of a Medium frame, lighting
    // per pixel (normals, highlight, the texture's plane) a third of a Low one on four threads. One
    // filtered tap still has no stair-steps at Medium's map size, and the kit's flat faces light
    // exactly per vertex.
    q.shadowSoftness = -1;
    q.vertexLighting = true;
    // Low is what a four-core laptop without a GPU plays at: its 3D pass at 0.7 of the window, not
    // 0.75, keeps that frame under 16.6 ms (13% fewer pixels; the UI stays sharp).
    if (level <= 1) q.renderScale = std::min(q.renderScale, kSoftwareLowScale);
  }
  return q;
}

bool IsSoftwareRasteriser(std::string_view gpuName) {
  return gpuName.find("llvmpipe") != std::string_view::npos || gpuName.find("softpipe") != std::string_view::npos;
}

}  // namespace curb
