#include "game/StarRule.h"

namespace curb {

int StarsForTime(float seconds, float parSeconds) {
  if (!(parSeconds > 0.0f) || !(seconds >= 0.0f)) return 1;
  if (seconds <= parSeconds) return 3;
  if (seconds <= parSeconds * (1.0f + kTwoStarSlack)) return 2;
  return 1;
}

}  // namespace curb
