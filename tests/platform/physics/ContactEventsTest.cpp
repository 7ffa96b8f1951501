/*
 * Steps a bare PhysicsWorld and records the events it reports after each step for one crate and
 * one floor. The recorded list is then checked for its order and exact length, so a missing,
 * doubled or late event fails the test. Contacts are ended in several ways, left to continue
 * through sleep, and replaced by trigger events when the floor becomes a trigger.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsTestKit.h"

namespace curb::physics {
namespace {

constexpr uint64_t kFloorTag = 1;
constexpr uint64_t kCrateTag = 2;

// A crate dropped from just above a static floor box, watched for 3 s.
struct Drop {
  PhysicsWorld world;
  BodyId floor;
  BodyId crate;
  std::vector<EventKind> kinds;
  int firstEventStep = 0;

  // The floor's top is at -0.5 + 0.5 = 0 and the crate's underside at 0.8 - 0.5 = 0.3, which gives
  // a 0.3 m fall. A mass of 0 makes the floor static.
  Drop() {
    BodyDef f;
    f.mass = 0.0f;
    f.shapes = {BoxShape({5, 0.5f, 5})};
    f.pose.position = {0, -0.5f, 0};
    f.userData = kFloorTag;
    floor = world.CreateBody(f);
    BodyDef c;
    c.shapes = {BoxShape({0.5f, 0.5f, 0.5f})};
    c.pose.position = {0, 0.8f, 0};
    c.userData = kCrateTag;
    crate = world.CreateBody(c);
  }

  // The callback runs after the events of step s are stored, so a change it makes can first show
  // in step s + 1.
  void Run(int steps, const std::function<void(int)>& afterStep) {
    for (int s = 1; s <= steps; ++s) {
      world.Step();
      for (const PhysicsEvent& e : world.Events()) {
        EXPECT_EQ(e.a, floor);
        EXPECT_EQ(e.b, crate);
        EXPECT_EQ(e.userDataA, kFloorTag);
        EXPECT_EQ(e.userDataB, kCrateTag);
        if (kinds.empty()) firstEventStep = s;
        kinds.push_back(e.kind);
      }
      afterStep(s);
    }
  }
};

// Begin once, then one continue per step while touching, then end once.
void ExpectOneContact(const std::vector<EventKind>& kinds, size_t expectedLength) {
  // Stops here on a wrong length, so front() and back() aren't called on an empty list.
  ASSERT_EQ(kinds.size(), expectedLength);
  EXPECT_EQ(kinds.front(), EventKind::ContactBegin);
  EXPECT_EQ(kinds.back(), EventKind::ContactEnd);
  for (size_t i = 1; i + 1 < kinds.size(); ++i) EXPECT_EQ(kinds[i], EventKind::ContactContinue) << i;
}

TEST(ContactEvents, CrateOnAFloorBeginsContinuesAndEnds) {
  struct Case {
    const char* name;
    std::function<void(PhysicsWorld&, BodyId)> end;  // applied after step 120, the crate resting
  };
  const std::vector<Case> cases = {
      {"lifted away", [](PhysicsWorld& w, BodyId c) { w.SetPosition(c, {0, 20, 0}); }},
      {"disabled", [](PhysicsWorld& w, BodyId c) { w.SetEnabled(c, false); }},
      {"destroyed", [](PhysicsWorld& w, BodyId c) { w.DestroyBody(c); }},
      {"collisions off", [](PhysicsWorld& w, BodyId c) { w.SetCollisions(c, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drop drop;
    drop.Run(180, [&](int s) {
      if (s == 120) c.end(drop.world, drop.crate);
    });
    // A 0.3 m fall takes about 15 steps; the end comes in the step after the change.
    EXPECT_GT(drop.firstEventStep, 10);
    EXPECT_LT(drop.firstEventStep, 20);
    // A change after step 120 ends the contact in step 121. With a first event in step 15 that
    // makes 121 - 15 + 1 = 107 events: one begin, 105 continues and one end.
    ExpectOneContact(drop.kinds, static_cast<size_t>(121 - drop.firstEventStep + 1));
  }
}

TEST(ContactEvents, ASleepingCrateStillTouches) {
  Drop drop;
  drop.Run(240, [](int) {});
  EXPECT_TRUE(drop.world.IsSleeping(drop.crate));
  EXPECT_EQ(drop.kinds.back(), EventKind::ContactContinue);
  // Still one event per step up to the last: a first event in step 15 gives 226, with no gap once
  // the crate sleeps.
  EXPECT_EQ(drop.kinds.size(), static_cast<size_t>(240 - drop.firstEventStep + 1));
}

TEST(ContactEvents, TriggersTouchingSolidsGiveNoContacts) {
  Drop drop;
  drop.world.SetTrigger(drop.floor, true);
  drop.world.SetUseGravity(drop.crate, false);
  // The crate's underside is now at -0.3, inside the floor, and without gravity it stays there, so
  // the overlap lasts from the first step.
  drop.world.SetPosition(drop.crate, {0, 0.2f, 0});
  drop.Run(10, [](int) {});
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(drop.kinds.empty());
  for (EventKind k : drop.kinds) EXPECT_TRUE(k == EventKind::TriggerBegin || k == EventKind::TriggerContinue);
}

}  // namespace
}  // namespace curb::physics
