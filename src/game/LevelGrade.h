#pragma once
// The rules of a level's grade, one to three stars for a completed level (a failed one has none).
//
// Parking: three stars for a park with every heart kept, at least the level's three-star time left on
// the countdown and at least its three-star precision; two stars for at most one heart lost and the
// two-star time left and precision; one star otherwise. Precision says how exactly the car stands in
// the bay: 100 % square on the bay's centre line, half of it lost over the offset from that line (all
// of that half at kFullOffset) and half over the angle to it (all at kFullAngle).
//
// Stunt: three stars for the finish within the course's par without a reset, two within its two-star
// time with one reset at most, one star otherwise. A fall counts as a reset.
//
// The thresholds are each level's data (LevelGrades), derived from the autopilot's drives.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb {

struct ParkingFinish {
  float timeLeft = 0;  ///< seconds on the countdown when the car stood in the bay
  int hearts = 3;
  float offset = 0;    ///< metres from the bay's centre line
  float angle = 0;     ///< degrees between the car and the bay's centre line, 0 to 90
};

struct ParkingBar {
  float threeStarTimeLeft = 0, twoStarTimeLeft = 0;  ///< seconds left at least
  int threeStarPrecision = 0, twoStarPrecision = 0;  ///< percent at least
};

struct StuntFinish {
  float seconds = 0;  ///< from the start to the finish
  int resets = 0;     ///< resets and falls
};

struct StuntBar {
  float par = 0, twoStarTime = 0;  ///< seconds at most; 0: any time
};

inline constexpr float kFullOffset = 0.5f;  ///< metres off the centre line that cost the offset's half
inline constexpr float kFullAngle = 15.0f;  ///< degrees that cost the angle's half

/// How the car stands in the bay: its centre's distance from the bay's centre line (the bay's local z
/// axis, its length) and its heading's angle to that line, either way round.
struct BayFit {
  float offset = 0, angle = 0;
};
BayFit FitInBay(glm::vec3 carPosition, glm::quat carRotation, glm::vec3 bayPosition, glm::quat bayRotation);

/// 0 to 100, in whole percent.
int ParkingPrecision(float offset, float angleDegrees);
int ParkingStars(const ParkingFinish& finish, const ParkingBar& bar);
int StuntStars(const StuntFinish& finish, const StuntBar& bar);

}  // namespace curb
