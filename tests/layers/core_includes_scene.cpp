// The lowest layer reaching the scene above it.
#include "platform/scene/Engine.h"
