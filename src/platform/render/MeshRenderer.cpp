/*
 * Hands a renderer being destroyed to the render system's Forget, if the engine has that system.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/Engine.h"
#include "platform/render/RenderSystem.h"

namespace curb {

void MeshRenderer::OnDestroy() {
  if (RenderSystem* system = engine().FindSystem<RenderSystem>()) system->Forget(this);
}

}  // namespace curb
