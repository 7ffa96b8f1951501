// The renderer reaching the UI drawn through it.
#include "platform/ui/GameUi.h"
