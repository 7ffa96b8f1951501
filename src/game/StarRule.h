#pragma once
// Stars for a timed run against its par: three at or under par, two within a fifth over it, one for
// any other finish. One rule, so that every timed goal grades alike.

namespace curb {

/// Stars, 1 to 3, for finishing in `seconds` against `parSeconds` (> 0; otherwise 1).
int StarsForTime(float seconds, float parSeconds);

/// How far over par two stars still reach, as a fraction of par.
inline constexpr float kTwoStarSlack = 0.2f;

}  // namespace curb
