/*
 * Turns a CameraView into view and projection matrices and replaces values that would break them.
 * The matrix functions check nothing themselves, so doubtful views and aspect ratios must be
 * sanitised first.
 */
#include "platform/render/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace curb {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

glm::mat4 ViewMatrix(const CameraView& camera) {
  // The conjugate equals the inverse only for a unit rotation. The translation applies first,
  // bringing the eye to the origin before the world is turned.
  glm::mat4 rot = glm::mat4_cast(glm::conjugate(camera.rotation));
  return glm::translate(rot, -camera.position);
}

glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  return glm::perspective(glm::radians(camera.fovYDeg), aspect, camera.nearClip, camera.farClip);
}

glm::vec3 Forward(const CameraView& camera) { return camera.rotation * glm::vec3(0, 0, -1); }

CameraView SanitisedCamera(const CameraView& in, bool* changed) {
  CameraView c = in;
  bool bad = false;
  if (!Finite(c.position)) { c.position = {0, 0, 0}; bad = true; }
  float len = glm::length(glm::vec4(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w));
  if (!std::isfinite(len) || len < 1e-6f) {
    c.rotation = glm::quat(1, 0, 0, 0);
    bad = true;
  } else if (std::fabs(len - 1) > 1e-3f) {
    c.rotation = glm::normalize(c.rotation);  // slightly off unit is normal drift, not an error
  }
  // The negated comparison also catches NaN, which fails both range tests.
  if (!(c.fovYDeg >= 1 && c.fovYDeg <= 179)) { c.fovYDeg = 60; bad = true; }
  if (!(c.nearClip > 0) || !std::isfinite(c.nearClip)) { c.nearClip = 0.3f; bad = true; }
  // Must follow the near clip's repair, as far is judged against it: near 800 with far 500 gives
  // far 1600.
  if (!(c.farClip > c.nearClip) || !std::isfinite(c.farClip)) { c.farClip = std::max(c.nearClip * 2, 1000.0f); bad = true; }
  for (float& d : c.layerCullDistances) {
    if (!(d >= 0) || !std::isfinite(d)) { d = 0; bad = true; }
  }
  if (changed) *changed = bad;
  return c;
}

float SanitisedAspect(float aspect) { return (aspect > 0 && std::isfinite(aspect)) ? aspect : 1.0f; }

}  // namespace curb
