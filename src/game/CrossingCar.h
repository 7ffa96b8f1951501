#pragma once
// A car that crosses a parking lot on a fixed, timed shuttle: it waits at one end, drives across to
// the other, waits there and drives back, over and over. Where it is is a function of the physics
// steps since it started, never of the frame rate, so a recorded drive meets it in the same place
// every time and a player can learn its rhythm. The object needs a kinematic RigidBody; it is tagged
// as an obstacle that costs a heart.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class CrossingCar : public Component {
 public:
  glm::vec3 from{0};     ///< world position of the end it starts at
  glm::vec3 to{0};       ///< world position of the far end
  float period = 10.0f;  ///< s: there and back, the waits included
  float wait = 0.25f;    ///< share of the period it stands still at each end, 0..0.45
  float phase = 0.0f;    ///< 0..1 of the period at the first step

  void OnStart() override;
  void OnFixedStep() override;

  /// Where it is `seconds` after the start.
  glm::vec3 PositionAt(double seconds) const;
  /// Seconds since it started, counted in physics steps.
  double seconds() const;

  static void Register(ComponentRegistry& registry);

 private:
  uint64_t steps_ = 0;
};

}  // namespace curb
