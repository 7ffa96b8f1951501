#include "platform/physics/Surface.h"

#include <array>
#include <utility>

namespace curb::physics {

std::optional<Surface> SurfaceNamed(std::string_view name) {
  // Walls bounce a little and let a car slide; grass grips less and holds a rolling car back hard;
  // a kerb is a bump the tyres ride over, a little less sure than the road.
  static constexpr std::array<std::pair<std::string_view, Surface>, 6> kSurfaces{{
      {"asphalt", {}},
      {"grass", {.tyreGrip = 0.72f, .rolling = 8.0f}},
      {"kerb", {.carFriction = 0.12f, .carRestitution = 0.3f, .tyreGrip = 0.9f, .rolling = 3.0f}},
      {"concrete", {.carFriction = 0.12f, .carRestitution = 0.3f}},
      {"metal", {.carFriction = 0.1f, .carRestitution = 0.35f}},
      {"wood", {.carFriction = 0.2f, .carRestitution = 0.2f}},
  }};
  for (const auto& [n, s] : kSurfaces)
    if (n == name) return s;
  return std::nullopt;
}

}  // namespace curb::physics
