/*
 * Merges two key-sorted pair lists, the previous step's and the new one, and emits one event for
 * each distinct pair. The merge needs both lists sorted and free of duplicates, so Update prepares
 * the new list first, and EndPairsOf removes entries without disturbing the order.
 */
#include "platform/physics/PairTracker.h"

#include <algorithm>

namespace curb::physics {
namespace {

PhysicsEvent MakeEvent(const TrackedPair& p, EventKind triggerKind, EventKind contactKind) {
  return {p.trigger ? triggerKind : contactKind, p.a, p.b, p.userDataA, p.userDataB};
}

PhysicsEvent Begin(const TrackedPair& p) { return MakeEvent(p, EventKind::TriggerBegin, EventKind::ContactBegin); }
PhysicsEvent Continue(const TrackedPair& p) {
  return MakeEvent(p, EventKind::TriggerContinue, EventKind::ContactContinue);
}
PhysicsEvent End(const TrackedPair& p) { return MakeEvent(p, EventKind::TriggerEnd, EventKind::ContactEnd); }

}  // namespace

void PairTracker::Update(std::vector<TrackedPair>& found, std::vector<PhysicsEvent>& out) {
  auto byKey = [](const TrackedPair& x, const TrackedPair& y) { return x.Key() < y.Key(); };
  std::sort(found.begin(), found.end(), byKey);
  // Equal keys are neighbours after the sort, so one entry per pair survives; which one is
  // unspecified, because std::sort is not stable.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const TrackedPair& x, const TrackedPair& y) { return x.Key() == y.Key(); }),
              found.end());
  size_t i = 0, j = 0;
  while (i < current_.size() || j < found.size()) {
    // With current keys {1, 3} and found keys {1, 2}, this gives Continue 1, Begin 2, End 3.
    if (j == found.size() || (i < current_.size() && current_[i].Key() < found[j].Key())) {
      out.push_back(End(current_[i++]));
    } else if (i == current_.size() || found[j].Key() < current_[i].Key()) {
      out.push_back(Begin(found[j++]));
    } else {
      out.push_back(Continue(found[j]));
      ++i;
      ++j;
    }
  }
  // Swapping hands the old buffer back to the caller, whose next search can reuse its capacity.
  current_.swap(found);
  found.clear();
}

void PairTracker::EndPairsOf(uint32_t index, std::vector<PhysicsEvent>& out) {
  auto involves = [index](const TrackedPair& p) { return p.a.index == index || p.b.index == index; };
  for (const TrackedPair& p : current_)
    if (involves(p)) out.push_back(End(p));
  current_.erase(std::remove_if(current_.begin(), current_.end(), involves), current_.end());
}

}  // namespace curb::physics
