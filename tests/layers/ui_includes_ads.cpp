// The UI reaching the ads that plug into it.
#include "platform/ads/AdsSdk.h"
