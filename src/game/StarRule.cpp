#include "game/StarRule.h"

#include "game/LevelGrade.h"

namespace curb {

int StarsForTime(float seconds, float parSeconds) {
  if (!(parSeconds > 0.0f) || !(seconds >= 0.0f)) return 1;
  // A timed run is graded as a stunt course without resets whose two-star time is a fifth over par.
  return StuntStars({seconds, 0}, {parSeconds, parSeconds * (1.0f + kTwoStarSlack)});
}

}  // namespace curb
