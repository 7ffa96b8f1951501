/*
 * Copies a camera's settings and its object's current pose into a CameraView, and registers the
 * settings that can be set by field name.
 */
#include "platform/render/Camera.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace curb {

CameraView Camera::View() const {
  CameraView v;
  v.position = gameObject().position();
  v.rotation = gameObject().rotation();
  v.fovYDeg = fieldOfView;
  v.nearClip = nearClip;
  v.farClip = farClip;
  v.layerCullDistances = layerCullDistances;
  return v;
}

void Camera::Register(ComponentRegistry& registry) {
  // layerCullDistances has no field here, so it keeps its zeros, meaning farClip, until code sets
  // it.
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("drawOnly", &Camera::drawOnly);
}

}  // namespace curb
