/*
 * Compares each frame's ids with the previous frame's to find what appeared and what vanished.
 * Both sets are kept sorted and free of duplicates, which the set differences and binary searches
 * depend on.
 */
#include "platform/render/VisibilityTracker.h"

#include <algorithm>
#include <iterator>

namespace curb {

void VisibilityTracker::Update(std::span<const Id> visibleIds) {
  next_.assign(visibleIds.begin(), visibleIds.end());
  // Callers usually pass ids in the same order every frame, which keeps this sort cheap.
  if (!std::is_sorted(next_.begin(), next_.end())) std::sort(next_.begin(), next_.end());
  next_.erase(std::unique(next_.begin(), next_.end()), next_.end());

  becameVisible_.clear();
  becameInvisible_.clear();
  std::set_difference(next_.begin(), next_.end(), visible_.begin(), visible_.end(), std::back_inserter(becameVisible_));
  std::set_difference(visible_.begin(), visible_.end(), next_.begin(), next_.end(), std::back_inserter(becameInvisible_));
  // Swapping keeps the old buffer's capacity for the next Update.
  visible_.swap(next_);
}

// The id also leaves both change lists, so code reading them afterwards does not meet an object
// that is gone.
void VisibilityTracker::Forget(Id id) {
  auto it = std::lower_bound(visible_.begin(), visible_.end(), id);
  if (it != visible_.end() && *it == id) visible_.erase(it);
  std::erase(becameVisible_, id);
  std::erase(becameInvisible_, id);
}

bool VisibilityTracker::IsVisible(Id id) const { return std::binary_search(visible_.begin(), visible_.end(), id); }

}  // namespace curb
