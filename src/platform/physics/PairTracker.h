#pragma once
// Internal: turns the set of touching pairs found after each step into begin / continue / end events.
// A pair found now and last step continues, one found only now begins, one found only last step ends.

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace curb::physics {

struct TrackedPair {
  BodyId a;
  BodyId b;
  uint64_t userDataA = 0;
  uint64_t userDataB = 0;
  bool trigger = false;

  uint64_t Key() const { return (uint64_t{a.index} << 32) | b.index; }
};

class PairTracker {
 public:
  /// Replaces the current set with `found` (any order, duplicates allowed) and appends the events, in
  /// pair order, to `out`.
  void Update(std::vector<TrackedPair>& found, std::vector<PhysicsEvent>& out);

  /// Ends every current pair that involves the body in slot `index` (disabled or destroyed).
  void EndPairsOf(uint32_t index, std::vector<PhysicsEvent>& out);

  /// Forgets everything without events (the world is going away).
  void Clear() { current_.clear(); }

  size_t Size() const { return current_.size(); }

 private:
  std::vector<TrackedPair> current_;  // sorted by Key()
};

}  // namespace curb::physics
