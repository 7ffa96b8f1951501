/*
 * Turns its object about local z by an angle scaled with frame time, so the rate does not follow
 * the frame rate.
 */
#include "game/RotatorZ.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void RotatorZ::OnUpdate() { gameObject().RotateLocal({0, 0, 1}, rotationVelocityZ * engine().time().deltaTime); }

void RotatorZ::Register(ComponentRegistry& registry) {
  registry.Register<RotatorZ>("RotatorZ").Field("rotationVelocityZ", &RotatorZ::rotationVelocityZ);
}

}  // namespace curb
