#pragma once
// Scene-wide look: the sky material and the fog. Game code picks the sky; the renderer reads it.

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/FieldCodec.h"

namespace curb {

/// A sky: a gradient from the zenith through the horizon to the ground.
struct SkyMaterial {
  std::string name;
  glm::vec3 top{0.25f, 0.45f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 ground{0.35f, 0.35f, 0.32f};
  glm::vec3 sunDirection{-0.4f, -1.0f, -0.3f};
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};  ///< sRGB, when the scene has no Light of its own
  float ambient = 0.45f;                    ///< 0..1, strength of this sky's fill light
  static void Describe(RecordFields<SkyMaterial>& f) {
    f.Field("name", &SkyMaterial::name)
        .Field("top", &SkyMaterial::top)
        .Field("horizon", &SkyMaterial::horizon)
        .Field("ground", &SkyMaterial::ground)
        .Field("sunDirection", &SkyMaterial::sunDirection)
        .Field("sunColor", &SkyMaterial::sunColor)
        .Field("ambient", &SkyMaterial::ambient);
  }
};

struct RenderSettings {
  SkyMaterial sky;
  float fogStart = 120.0f;
  float fogEnd = 600.0f;
};

}  // namespace curb
