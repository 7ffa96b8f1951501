#pragma once
// Position, rotation and scale of a scene object relative to its parent. Right-handed axes: +x right,
// +y up, −z forward (a positive yaw turns left). Euler angles are degrees, applied as yaw (y), then pitch (x), then roll (z).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb {

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
glm::quat EulerDegrees(glm::vec3 degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of EulerDegrees.
glm::vec3 ToEulerDegrees(glm::quat q);

struct Transform {
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::mat4 LocalMatrix() const;
};

/// a × b for matrices that are translation, rotation and scale only (the last row 0 0 0 1).
glm::mat4 ComposeAffine(const glm::mat4& a, const glm::mat4& b);

}  // namespace curb
