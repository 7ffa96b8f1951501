#pragma once
// Turns per-frame visible sets into became-visible / became-invisible notifications, the way a
// renderer tells a prop that some camera started or stopped seeing it.

#include <cstdint>
#include <span>
#include <vector>

namespace curb {

class VisibilityTracker {
 public:
  using Id = uint64_t;

  /// Feeds the ids seen this frame (any order, duplicates allowed, e.g. the union of several
  /// cameras); every id not listed counts as unseen. Fills becameVisible() / becameInvisible()
  /// with the changes since the previous Update, each in ascending id order.
  void Update(std::span<const Id> visibleIds);

  /// Drops an id without a notification (its object is gone).
  void Forget(Id id);
  bool IsVisible(Id id) const;
  const std::vector<Id>& becameVisible() const { return becameVisible_; }
  const std::vector<Id>& becameInvisible() const { return becameInvisible_; }
  size_t visibleCount() const { return visible_.size(); }

 private:
  std::vector<Id> visible_;  // sorted, unique
  std::vector<Id> next_;
  std::vector<Id> becameVisible_;
  std::vector<Id> becameInvisible_;
};

}  // namespace curb
