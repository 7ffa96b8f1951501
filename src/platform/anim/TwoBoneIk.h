#pragma once
// Two-bone inverse kinematics for a limb (shoulder, elbow, wrist or hip, knee, ankle): how the upper
// and the lower bone turn so that the end of the limb reaches a target. Bone lengths never change; a
// target out of reach gets the limb stretched straight towards it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb {

struct TwoBoneTurn {
  glm::quat upper{1.0f, 0.0f, 0.0f, 0.0f};  ///< world rotation to put in front of the upper bone's rotation
  glm::quat lower{1.0f, 0.0f, 0.0f, 0.0f};  ///< then in front of the lower bone's (already carried by the upper)
  bool reached = false;                      ///< false: the target is too far or too near for the limb
};

/// Joint positions and the target in world space. The middle joint bends towards `bendHint` (a world
/// point, usually the middle joint's current position); a hint in line with the limb picks any side.
/// A limb with a zero-length bone, or a target on the root joint, is left as it is.
TwoBoneTurn SolveTwoBoneIk(glm::vec3 root, glm::vec3 mid, glm::vec3 end, glm::vec3 target, glm::vec3 bendHint);

/// The shortest rotation that turns direction `from` onto direction `to` (neither needs unit length).
glm::quat RotationBetween(glm::vec3 from, glm::vec3 to);

}  // namespace curb
