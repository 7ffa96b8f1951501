#pragma once
// A camera on a scene object: a perspective view down the object's −Z. Every shown camera takes part
// in visibility (a renderer is visible while any of them sees it); the shown camera with the highest
// depth is the one drawn on screen (the later one in the hierarchy on a tie). A draw-only camera takes
// no part in visibility.

#include <array>

#include "platform/render/FrameDesc.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class Camera : public Component {
 public:
  static constexpr int kLayerCount = kRenderLayers;

  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;      ///< metres
  float farClip = 1000.0f;    ///< metres
  float depth = 0.0f;         ///< drawing order; the highest shown camera is on screen
  /// Only draws: what it sees sends no visibility notifications (the other shown cameras' views
  /// decide them), so switching the screen to it changes nothing that the game does.
  bool drawOnly = false;
  /// Drawing distance per render layer, metres; 0 leaves the layer at farClip.
  std::array<float, kRenderLayers> layerCullDistances{};

  /// Replaces all 32 distances at once (the engine's per-layer cull call).
  void SetLayerCullDistances(const std::array<float, kRenderLayers>& distances) { layerCullDistances = distances; }

  /// How far a layer is drawn, m: its cull distance, never beyond farClip; farClip where the distance
  /// is 0 or the layer is out of range.
  float LayerDrawDistance(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return farClip;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    return d > 0.0f && d < farClip ? d : farClip;
  }

  /// The view from this object's current world pose.
  CameraView View() const;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
