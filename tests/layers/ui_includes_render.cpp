// The UI reaching the renderer below it: the include that must build.
#include "platform/render/RenderSystem.h"
