#pragma once
// A plank on a pivot: held at its centre, free to tip about one level axis only, and stopped at its
// greatest tilt. A car that drives up one end tips it over and rolls down the other. The object needs
// a dynamic RigidBody; its rest pose is level.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class Seesaw : public Component {
 public:
  glm::vec3 axis{1, 0, 0};       ///< the pivot, in the object's own frame; must lie along a level world axis
  float maxTiltDegrees = 12.0f;  ///< either way from level

  void OnStart() override;
  void OnFixedStep() override;

  /// Degrees the plank is tipped about its pivot, positive by the right-hand rule about the axis.
  float tiltDegrees() const;

  static void Register(ComponentRegistry& registry);

 private:
  glm::quat rest_{1, 0, 0, 0};
  glm::vec3 worldAxis_{1, 0, 0};
};

}  // namespace curb
