#pragma once
// A barrier on a stunt course that moves on a fixed period, so a driver can learn its rhythm and a
// recorded drive meets it in the same place every time: it spins about an axis, or swings to and
// fro about it (a gate, a drawbridge). Its angle is a function of the physics steps since it started,
// never of the frame rate. The object needs a kinematic RigidBody; its colliders may sit on children,
// so the object's origin is the pivot.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class MovingBarrier : public Component {
 public:
  enum Mode { Spin = 0, Swing = 1 };
  int mode = Spin;
  glm::vec3 axis{0, 1, 0};  ///< in the object's own frame
  float period = 4.0f;      ///< s: one whole turn, or one whole swing there and back
  float amplitude = 60.0f;  ///< degrees either side of the rest pose (swing only)
  float phase = 0.0f;       ///< 0..1 of the period at the first step

  void OnStart() override;
  void OnFixedStep() override;

  /// Degrees from the rest pose `seconds` after the start.
  float AngleAt(double seconds) const;
  /// Degrees from the rest pose now, read from the object.
  float angle() const;
  /// Seconds of physics steps since it started: AngleAt(seconds() + t) is where it will be in t.
  double seconds() const;

  static void Register(ComponentRegistry& registry);

 private:
  glm::quat rest_{1, 0, 0, 0};
  uint64_t steps_ = 0;
  float unwrapped_ = 0.0f;  // the spin's angle so far, past a whole turn
};

}  // namespace curb
