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
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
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
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

}  // namespace curb
