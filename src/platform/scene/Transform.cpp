/*
 * Converts between Euler angles in degrees, quaternions and matrices. Both Euler functions must
 * keep the same order, roll first, then pitch, then yaw, or angles would not survive a round trip.
 */
#include "platform/scene/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace curb {

glm::quat EulerDegrees(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return yaw * pitch * roll;
}

glm::vec3 ToEulerDegrees(glm::quat q) {
  // Inverse of R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];  // row 1, column 2
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of ±90 degrees yaw and roll turn about the same axis, so the whole turn goes to
    // yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    return w < 0 ? w + 360.0f : w;
  };
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {wrap(d.x), wrap(d.y), wrap(d.z)};
}

glm::mat4 Transform::LocalMatrix() const {
  // Built column by column: the physics sync and the renderer ask for many of these every step.
  const glm::mat3 r = glm::mat3_cast(localRotation);
  return {glm::vec4(r[0] * localScale.x, 0.0f), glm::vec4(r[1] * localScale.y, 0.0f),
          glm::vec4(r[2] * localScale.z, 0.0f), glm::vec4(localPosition, 1.0f)};
}

// Takes the bottom row of both matrices as 0, 0, 0, 1, so a projection must not be passed.
glm::mat4 ComposeAffine(const glm::mat4& a, const glm::mat4& b) {
  const glm::mat3 a3(a);
  return {glm::vec4(a3 * glm::vec3(b[0]), 0.0f), glm::vec4(a3 * glm::vec3(b[1]), 0.0f),
          glm::vec4(a3 * glm::vec3(b[2]), 0.0f), glm::vec4(a3 * glm::vec3(b[3]) + glm::vec3(a[3]), 1.0f)};
}

}  // namespace curb
