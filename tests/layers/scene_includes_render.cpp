// The scene layer reaching the renderer above it.
#include "platform/render/RenderSystem.h"
