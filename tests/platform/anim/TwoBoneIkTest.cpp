/*
 * Bends one fixed arm towards many targets and judges the result by where the joints end up, not
 * by the rotations themselves. Solve turns the solver's two rotations back into joint positions,
 * and the tests compare distances, directions and the side of the bend. Degenerate input is the
 * exception: there the rotations must be exactly identity. The last test covers RotationBetween
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/anim/TwoBoneIk.h"

namespace curb {
namespace {

// An arm along -z from the shoulder at the origin, bent down at the elbow: 0.3 m upper, 0.25 m lower.
constexpr glm::vec3 kRoot{0, 0, 0};
constexpr glm::vec3 kMid{0, -0.1f, -0.28f};
// Normalizing before scaling makes the lower bone exactly 0.25 m long.
const glm::vec3 kEnd = kMid + glm::normalize(glm::vec3(0, 0.3f, -1)) * 0.25f;

struct Solved {
  glm::vec3 mid, end;
  bool reached;
};

// The upper turn swings the whole arm about the root. The lower turn then acts on the forearm as
// already swung, so it has to be applied second; swapping the two would put the end elsewhere.
Solved Solve(glm::vec3 target, glm::vec3 hint) {
  TwoBoneTurn t = SolveTwoBoneIk(kRoot, kMid, kEnd, target, hint);
  const glm::vec3 mid = kRoot + t.upper * (kMid - kRoot);
  const glm::vec3 end = mid + t.lower * (t.upper * (kEnd - kMid));
  return {mid, end, t.reached};
}

TEST(TwoBoneIk, EndReachesTargetsInReachWithBonesKeptAndTheBendOnTheHintSide) {
  const float upper = glm::length(kMid - kRoot), lower = glm::length(kEnd - kMid);
  // With bones of about 0.297 and 0.25 m, the reach runs from 0.047 to 0.547 m. These targets lie
  // between 0.086 m, almost folded, and 0.461 m.
  const glm::vec3 targets[] = {{0.1f, 0.05f, -0.4f}, {-0.2f, 0.2f, -0.2f}, {0, -0.45f, -0.1f}, {0.3f, 0, 0.1f},
                               {0.05f, 0, -0.07f}};
  for (glm::vec3 target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << "," << target.y << "," << target.z);
    for (glm::vec3 hint : {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0)}) {
      Solved s = Solve(target, hint);
      EXPECT_TRUE(s.reached);
      EXPECT_NEAR(glm::distance(s.end, target), 0.0f, 1e-4f);
      EXPECT_NEAR(glm::distance(s.mid, kRoot), upper, 1e-4f);
      EXPECT_NEAR(glm::distance(s.end, s.mid), lower, 1e-4f);
      // The elbow lies on the hint's side of the shoulder-target line.
      const glm::vec3 dir = glm::normalize(target);
      // Takes away the part along the shoulder-target line, which leaves how far the elbow sticks
      // out sideways. No root is subtracted because it is the origin.
      const glm::vec3 off = s.mid - dir * glm::dot(s.mid, dir);
      const glm::vec3 hintOff = hint - dir * glm::dot(hint, dir);
      EXPECT_GT(glm::dot(off, hintOff), 0.0f);
    }
  }
}

TEST(TwoBoneIk, TargetsOutOfReachStretchTheLimbTowardsThem) {
  const float upper = glm::length(kMid - kRoot), lower = glm::length(kEnd - kMid);
  struct Case {
    glm::vec3 target;
    float endDistance;  // from the root after solving
  } cases[] = {{{0, 0, -2}, upper + lower}, {{1, 1, 0}, upper + lower}, {{0, 0.01f, -0.01f}, upper - lower}};
  for (const Case& c : cases) {
    Solved s = Solve(c.target, kMid);
    EXPECT_FALSE(s.reached);
    EXPECT_NEAR(glm::length(s.end), c.endDistance, 1e-4f);
    EXPECT_GT(glm::dot(glm::normalize(s.end), glm::normalize(c.target)), 0.9999f);
  }
}

// A target on the root gives no direction to aim in, and an upper bone of no length has none to
// turn. Both must give identity turns and report the target as not reached.
TEST(TwoBoneIk, DegenerateLimbsAndTargetsOnTheRootAreLeftAlone) {
  const glm::quat identity(1, 0, 0, 0);
  TwoBoneTurn onRoot = SolveTwoBoneIk(kRoot, kMid, kEnd, kRoot, kMid);
  TwoBoneTurn noUpper = SolveTwoBoneIk(kRoot, kRoot, kEnd, {0, 0, -0.3f}, kMid);
  for (const TwoBoneTurn& t : {onRoot, noUpper}) {
    EXPECT_EQ(t.upper, identity);
    EXPECT_EQ(t.lower, identity);
    EXPECT_FALSE(t.reached);
  }
}

TEST(TwoBoneIk, RotationBetweenTurnsOneDirectionOntoAnotherEvenOpposite) {
  // The lengths 2 and 3 show that the input need not be normalized. That pair is also opposite,
  // where the cross product is zero and gives no axis to turn about; the last pair needs no turn
  // at all.
  const glm::vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, -2}, {0, 0, 3}}, {{1, 1, 0}, {1, 1, 0}}};
  for (auto& p : pairs) {
    const glm::vec3 turned = RotationBetween(p[0], p[1]) * glm::normalize(p[0]);
    EXPECT_NEAR(glm::distance(turned, glm::normalize(p[1])), 0.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace curb
