// The grade rules: a table of finishes with the stars each earns, the precision of a stand in the bay,
// and how a car's stand is measured against the bay's centre line.
#include <gtest/gtest.h>

#include <cmath>

#include "game/LevelGrade.h"

namespace curb {
namespace {

// A level whose three stars ask for 20 s left and 80 %, two stars for 5 s and 50 %.
constexpr ParkingBar kBar{20, 5, 80, 50};

// The weakest of time, hearts and stand decides the grade, and shortfalls do not add up: 6 s left
// with one heart lost still earns two stars. Limits are inclusive, so exactly 20 s or 80 % keeps
// three stars, and even the worst finish here earns one.
TEST(ParkingGrade, StarsFollowTimeHeartsAndStand) {
  const struct {
    const char* what;
    // In order: seconds left, hearts left, offset from the centre line in metres, angle in
    // degrees.
    ParkingFinish finish;
    int stars;
  } cases[] = {
      {"fast, clean, square", {30, 3, 0.0f, 0.0f}, 3},
      {"fast, clean, just precise enough (80 %)", {30, 3, 0.1f, 3.0f}, 3},
      {"exactly the three-star time left", {20, 3, 0.0f, 0.0f}, 3},
      {"a little slow", {19.9f, 3, 0.0f, 0.0f}, 2},
      {"slow, but inside the two-star time", {6, 3, 0.0f, 0.0f}, 2},
      {"very slow", {4, 3, 0.0f, 0.0f}, 1},
      {"fast, one heart lost", {30, 2, 0.0f, 0.0f}, 2},
      {"fast, two hearts lost", {30, 1, 0.0f, 0.0f}, 1},
      {"fast, clean, off the line (70 %)", {30, 3, 0.3f, 0.0f}, 2},
      {"fast, clean, askew (60 %)", {30, 3, 0.0f, 12.0f}, 2},
      {"fast, clean, off and askew (40 %)", {30, 3, 0.3f, 9.0f}, 1},
      {"slow, one heart, square", {6, 2, 0.0f, 0.0f}, 2},
      {"slow, one heart left, square", {6, 1, 0.0f, 0.0f}, 1},
      {"fast, clean, across the bay", {30, 3, 0.0f, 90.0f}, 2},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row, told apart by its
  // text.
  for (const auto& c : cases) EXPECT_EQ(ParkingStars(c.finish, kBar), c.stars) << c.what;
}

// Offset and angle each hold 50 points, lost in proportion up to 0.5 m and 15 degrees, then
// capped: 0.05 m costs 5 and 1.5 degrees costs 5, leaving 90. The sign of the offset is ignored,
// and a NaN or infinite value forfeits only its own half.
TEST(ParkingGrade, PrecisionHalvesBetweenOffsetAndAngle) {
  const struct {
    float offset, angle;
    int precision;
  } cases[] = {
      {0, 0, 100},      {0.25f, 0, 75},  {0, 7.5f, 75},   {0.25f, 7.5f, 50}, {0.5f, 0, 50},
      {0, 15, 50},      {0.5f, 15, 0},   {2.0f, 60, 0},   {-0.25f, 0, 75},   {0.05f, 1.5f, 90},
      {NAN, 0, 50},     {0, NAN, 50},    {INFINITY, 0, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParkingPrecision(c.offset, c.angle), c.precision) << c.offset << " m, " << c.angle << " degrees";
}

TEST(StuntGrade, StarsFollowTimeAgainstParAndResets) {
  // Up to 40 s allows three stars and up to 55 s two; one reset caps the grade at two, a second at
  // one. A NaN time falls to one star.
  const StuntBar bar{40, 55};
  const struct {
    StuntFinish finish;
    int stars;
  } cases[] = {
      {{35, 0}, 3}, {{40, 0}, 3}, {{40.1f, 0}, 2}, {{55, 1}, 2}, {{30, 1}, 2},
      {{56, 0}, 1}, {{30, 2}, 1}, {{90, 5}, 1},    {{NAN, 0}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StuntStars(c.finish, bar), c.stars) << c.finish.seconds << " s, " << c.finish.resets << " resets";
  // A course without a par grades on resets alone.
  EXPECT_EQ(StuntStars({500, 0}, {}), 3);
  EXPECT_EQ(StuntStars({500, 1}, {}), 2);
}

TEST(BayFit, OffsetFromTheCentreLineAndAngleEitherWayRound) {
  // The bay is turned and away from the origin, so a measurement along world axes or from the
  // world origin would fail.
  const glm::quat bay = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  const glm::vec3 centre{100, 0, -50};
  const glm::vec3 across = bay * glm::vec3(1, 0, 0), along = bay * glm::vec3(0, 0, 1);
  const struct {
    const char* what;
    glm::vec3 position;
    float yaw;  // degrees over the bay's
    // Both are expected unsigned, with the angle folded into 0 to 90 because either way round
    // counts: a yaw of 174 gives 6.
    float offset, angle;
  } cases[] = {
      {"on the line, square", centre, 0, 0, 0},
      {"reversed in", centre, 180, 0, 0},
      {"along the line, not off it", centre + along * 1.5f, 0, 0, 0},
      {"to the right", centre + across * 0.3f, 0, 0.3f, 0},
      {"to the left, askew", centre - across * 0.2f + along * 0.4f, -7, 0.2f, 7},
      {"reversed, askew", centre, 174, 0, 6},
      {"across", centre, 90, 0, 90},
  };
  for (const auto& c : cases) {
    // Multiplying on the right applies the yaw in the bay's own frame.
    const glm::quat car = bay * glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
    const BayFit fit = FitInBay(c.position, car, centre, bay);
    EXPECT_NEAR(fit.offset, c.offset, 1e-3f) << c.what;
    EXPECT_NEAR(fit.angle, c.angle, 1e-2f) << c.what;
  }
}

}  // namespace
}  // namespace curb
