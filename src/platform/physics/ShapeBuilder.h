#pragma once
// Internal: turns the shape definitions of a body into Bullet shapes, dropping bad ones with a log line.

#include <span>

#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyRecord.h"

namespace curb::physics {

/// Fills rec.shape (and its children or mesh data) and rec.inertiaPerKg from `shapes`, placed relative
/// to rec.centerOfMass. Sets rec.meshOnly when the body is a triangle mesh.
void BuildShapes(std::span<const ShapeDef> shapes, BodyRecord& rec);

/// The contact-added callback that smooths contacts on internal mesh edges; installed once.
void InstallInternalEdgeCallback();

}  // namespace curb::physics
