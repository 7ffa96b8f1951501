/*
 * Solves a limb in two turns. The law of cosines places the middle joint, the upper bone is turned
 * onto that place, and the lower bone is then turned from where the first turn carried it, so the
 * two turns must be applied in that order.
 */
#include "platform/anim/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

namespace curb {
namespace {

constexpr float kTiny = 1e-6f;

glm::vec3 AnyPerpendicular(glm::vec3 v) {
  // The callers pass a unit v; one with a large x takes the y axis instead, so the cross product
  // cannot vanish.
  const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}

}  // namespace

glm::quat RotationBetween(glm::vec3 from, glm::vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < kTiny || lt < kTiny) return glm::quat(1, 0, 0, 0);
  const glm::vec3 a = from / lf, b = to / lt;
  const float cosine = glm::dot(a, b);
  // Opposite directions have no cross product to turn about, so this is a half turn about a
  // perpendicular.
  if (cosine < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
  // Half-way quaternion: stable for all angles short of opposite directions.
  const glm::vec3 axis = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

TwoBoneTurn SolveTwoBoneIk(glm::vec3 root, glm::vec3 mid, glm::vec3 end, glm::vec3 target, glm::vec3 bendHint) {
  TwoBoneTurn turn;
  const float upperLen = glm::length(mid - root);
  const float lowerLen = glm::length(end - mid);
  const glm::vec3 toTarget = target - root;
  const float distance = glm::length(toTarget);
  if (upperLen < kTiny || lowerLen < kTiny || distance < kTiny) return turn;

  const float longest = upperLen + lowerLen;
  const float shortest = std::abs(upperLen - lowerLen);
  // Bones of 3 and 4 span 1 to 7. A target 5 away gives cosRoot 0.6 and sinRoot 0.8, putting the
  // middle joint 1.8 along the line and 2.4 to the side; one 10 away is cut to 7.
  const float reach = std::clamp(distance, shortest, longest);
  turn.reached = std::abs(reach - distance) <= 1e-4f * longest;
  const glm::vec3 dir = toTarget / distance;

  // Law of cosines: the angle at the root between the limb's line and the upper bone.
  const float cosRoot = std::clamp((upperLen * upperLen + reach * reach - lowerLen * lowerLen) / (2 * upperLen * reach),
                                   -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  glm::vec3 side = bendHint - root;
  side -= dir * glm::dot(side, dir);
  side = glm::length(side) > kTiny ? glm::normalize(side) : AnyPerpendicular(dir);

  const glm::vec3 newMid = root + dir * (upperLen * cosRoot) + side * (upperLen * sinRoot);
  turn.upper = RotationBetween(mid - root, newMid - root);
  const glm::vec3 carriedEnd = root + turn.upper * (end - root);
  turn.lower = RotationBetween(carriedEnd - newMid, root + dir * reach - newMid);
  return turn;
}

}  // namespace curb
