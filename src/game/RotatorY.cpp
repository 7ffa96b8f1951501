/*
 * Turns its object about local y by speed times frame time: 100 degrees per second over 0.02 s
 * gives 2 degrees.
 */
#include "game/RotatorY.h"

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void RotatorY::OnUpdate() { gameObject().RotateLocal({0, 1, 0}, rotationVelocityY * engine().time().deltaTime); }

void RotatorY::Register(ComponentRegistry& registry) {
  registry.Register<RotatorY>("RotatorY").Field("rotationVelocityY", &RotatorY::rotationVelocityY);
}

}  // namespace curb
