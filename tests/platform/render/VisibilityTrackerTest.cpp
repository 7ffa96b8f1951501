/*
 * Feeds the tracker the ids seen in each frame and checks the lists of changes it derives by
 * comparing them with the previous frame. Forget removes an id in between, so that it is not
 * reported as lost.
 */
#include <gtest/gtest.h>

#include "platform/render/VisibilityTracker.h"

namespace curb {
namespace {

using Ids = std::vector<VisibilityTracker::Id>;

TEST(VisibilityTracker, ReportsOnlyChangesFrameByFrame) {
  struct Frame {
    Ids seen, becameVisible, becameInvisible;
  };
  const Frame frames[] = {
      {{1, 2, 3}, {1, 2, 3}, {}},
      {{1, 2, 3}, {}, {}},
      {{4, 3, 2}, {4}, {1}},           // any order
      {{9, 9, 4, 4}, {9}, {2, 3}},     // duplicates, as from several cameras
      {{}, {}, {4, 9}},
  };
  VisibilityTracker tracker;
  int n = 0;
  // One tracker runs through all the frames, so each expectation depends on the ones before. In
  // the fourth, 4 was already visible, 9 is new, and 2 and 3 are gone. The expected lists are in
  // ascending order.
  for (const Frame& f : frames) {
    tracker.Update(f.seen);
    EXPECT_EQ(tracker.becameVisible(), f.becameVisible) << "frame " << n;
    EXPECT_EQ(tracker.becameInvisible(), f.becameInvisible) << "frame " << n;
    ++n;
  }
  EXPECT_EQ(tracker.visibleCount(), 0u);
}

TEST(VisibilityTracker, ForgottenIdsLeaveWithoutANotification) {
  VisibilityTracker tracker;
  tracker.Update(Ids{5, 6});
  EXPECT_TRUE(tracker.IsVisible(5));
  // The id leaves the remembered set, so the next Update has no loss to report for it.
  tracker.Forget(5);
  EXPECT_FALSE(tracker.IsVisible(5));
  tracker.Update(Ids{6});
  EXPECT_TRUE(tracker.becameInvisible().empty());
  tracker.Update(Ids{5});
  EXPECT_EQ(tracker.becameVisible(), Ids{5}) << "seen again, it is new";
  EXPECT_EQ(tracker.becameInvisible(), Ids{6});
}

}  // namespace
}  // namespace curb
