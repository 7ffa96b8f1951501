#pragma once
// What a body's surface does to a car: how its chassis meets it (friction and bounce of the contact,
// so a wall met at a shallow angle lets the car slide along it) and how tyres on it grip and roll.
// Scenes name a surface on a collider ("surface": "grass"); a body without one is plain road.

#include <optional>
#include <string_view>

namespace curb::physics {

struct Surface {
  /// Friction of a car chassis' contact with this body; below 0: the two bodies' friction multiplied,
  /// as between any two bodies.
  float carFriction = -1.0f;
  /// Bounce of a car chassis off this body, 0..1; below 0: the two bodies' restitution multiplied.
  float carRestitution = -1.0f;
  float tyreGrip = 1.0f;  ///< times the tyres' own friction, for a wheel standing on this body
  float rolling = 1.0f;   ///< times the car's rolling resistance, for the wheels on this body
};

/// The surface of this name: asphalt, grass, kerb, concrete, metal, wood; none for another name.
std::optional<Surface> SurfaceNamed(std::string_view name);

}  // namespace curb::physics
