#pragma once
// The matrices of a CameraView, shared by the renderers and the visibility test so both agree.

#include <glm/mat4x4.hpp>

#include "platform/render/FrameDesc.h"

namespace curb {

/// World to view (the camera looks down −Z).
glm::mat4 ViewMatrix(const CameraView& camera);
/// View to clip, OpenGL depth range; `aspect` = width / height.
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);
/// Unit vector the camera looks along.
glm::vec3 Forward(const CameraView& camera);

/// The camera with unusable values replaced (fov outside 1..179°, near <= 0, far <= near, a zero or
/// non-finite rotation, negative layer distances). `changed` tells whether anything was replaced.
CameraView SanitisedCamera(const CameraView& camera, bool* changed = nullptr);
/// A positive, finite aspect ratio (1 for anything else).
float SanitisedAspect(float aspect);

}  // namespace curb
