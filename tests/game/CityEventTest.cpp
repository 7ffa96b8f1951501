// City events: driving into a marker starts its event; a finish grades its time against par, pays
// by the stars and keeps a best time that only ever improves; running out of time fails and pays
// nothing; a delivery counts only once the car rests inside its bay.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/CityEvent.h"
#include "game/MyCarScript.h"
#include "game/StarRule.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb::test {
namespace {

constexpr const char* kSprint = "/Modes/FreeWorld/FreeModeCityItem/CityEvents/Sprint";
constexpr const char* kDelivery = "/Modes/FreeWorld/FreeModeCityItem/CityEvents/Delivery";

// A fifth over par is still inside the two-star band: with par 60 the edge is 60 + 12 = 72, so 72
// earns two stars and 72.5 one. Both edges belong to the better grade. However slow the finish,
// one star remains, and a par of 0 or a negative time also grades as one star instead of three.
TEST(StarRule, ParAndAFifthOverItSplitTheStars) {
  struct Case {
    float seconds, par;
    int stars;
  } cases[] = {{30, 60, 3}, {60, 60, 3}, {60.5f, 60, 2}, {72, 60, 2}, {72.5f, 60, 1}, {500, 60, 1},
               {10, 0, 1}, {-1, 60, 1}};
  for (const Case& c : cases) EXPECT_EQ(StarsForTime(c.seconds, c.par), c.stars) << c.seconds << " against " << c.par;
}

struct EventWorld : GameWorld {
  // Throws on a wrong path or an object without the component, so callers can use the reference
  // without a null check.
  CityEvent& Event(const char* path) {
    GameObject* o = Find(path);
    if (!o || !o->GetComponent<CityEvent>()) throw std::runtime_error(std::string("no event at ") + path);
    return *o->GetComponent<CityEvent>();
  }
  // The car put down at rest inside `volume`, facing its way.
  void PutCarIn(const GameObject& volume) {
    // Only the volume's x and z are used; the height is fixed at 0.8. The callers run frames
    // afterwards, which is when the event gets to notice the car.
    vehicle().Teleport({volume.position().x, 0.8f, volume.position().z}, volume.rotation(), false);
  }
  // Starts `e` by driving into its marker from 10 m before it.
  bool DriveIntoMarker(CityEvent& e) {
    const GameObject& m = *e.marker;
    // Cars face -z, so local +z turned by the marker's rotation points behind it. From there plain
    // throttle, with no steering, carries the car into the marker.
    const glm::vec3 back = m.rotation() * glm::vec3(0, 0, 10);
    vehicle().Teleport({m.position().x + back.x, 0.8f, m.position().z + back.z}, m.rotation(), false);
    vehicle().throttleInput = 1;
    // Gives up after 300 frames, 5 s at 60 frames a second. The throttle is released either way,
    // though the car may still be rolling when this returns.
    const bool started = RunUntil([&] { return e.state() == CityEvent::State::Running; }, 300);
    vehicle().throttleInput = 0;
    return started;
  }
  // Passes every checkpoint of `e`, `seconds` after its start at the earliest.
  void FinishAfter(CityEvent& e, float seconds) {
    // The whole wait comes before the first checkpoint, so the finishing time lands slightly above
    // `seconds`. For a 1.05 s run against a par of 1 s, the four checkpoints must fit in the 0.15
    // s left before the two-star edge at 1.2 s.
    RunUntil([&] { return e.elapsed() >= seconds; }, 100000);
    for (GameObject* c : e.checkpoints) {
      // Read before the car is moved, so the wait below can tell this checkpoint from earlier
      // ones. The last checkpoint ends the event, hence the check on the state too. A timeout is
      // not reported here; it shows in the caller's check of the result.
      const size_t before = e.reached();
      PutCarIn(*c);
      RunUntil([&] { return e.state() != CityEvent::State::Running || e.reached() > before; }, 240);
    }
  }
};

TEST(CityEvent, DrivingIntoTheMarkerStartsTheEventWithItsHudAndFirstCheckpoint) {
  EventWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  CityEvent& sprint = w.Event(kSprint);
  EXPECT_EQ(sprint.state(), CityEvent::State::Idle);
  EXPECT_TRUE(sprint.marker->shown());
  EXPECT_FALSE(w.Shown("/Canvas/CityEventHud"));
  ASSERT_TRUE(w.DriveIntoMarker(sprint));
  EXPECT_EQ(CityEvent::running, &sprint);
  EXPECT_FALSE(sprint.marker->shown());
  EXPECT_TRUE(sprint.checkpoints[0]->shown());
  EXPECT_FALSE(sprint.checkpoints[1]->shown());
  w.Frames(30);
  EXPECT_TRUE(w.Drawn("/Canvas/CityEventHud"));
  EXPECT_EQ(w.Text("/Canvas/CityEventHud/Title"), "City Sprint");
  // 30 frames at 60 a second make 0.5 s. Searching backwards from position 0 tests for a prefix,
  // which leaves the digits after the tenths free.
  EXPECT_EQ(w.Text("/Canvas/CityEventHud/Time").rfind("0:00.5", 0), 0u) << w.Text("/Canvas/CityEventHud/Time");
  EXPECT_EQ(w.Text("/Canvas/CityEventHud/Info").rfind("Checkpoint 1 of 4", 0), 0u);
  // The other event waits for this one to end.
  w.PutCarIn(*w.Event(kDelivery).marker);
  w.Frames(5);
  EXPECT_EQ(w.Event(kDelivery).state(), CityEvent::State::Idle);
}

TEST(CityEvent, AFinishGradesAgainstParPaysByStarsAndKeepsOnlyABetterBest) {
  EventWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 10}}));
  w.Frames(1);
  CityEvent& sprint = w.Event(kSprint);
  sprint.parSeconds = 1.0f;  // short runs: the rule, not the route, is under test
  // The order matters: the first run sets a best, the next two are slower and must leave it alone,
  // and the last beats it. Against a par of 1 s the two-star band ends at 1.2 s.
  struct Run {
    float seconds;
    int stars;
    bool newBest;
  } runs[] = {{0.5f, 3, true}, {1.05f, 2, false}, {1.5f, 1, false}, {0.25f, 3, true}};
  // Starts from the same 10 coins the scene was loaded with; a `bestMs` of 0 means no best has
  // been set yet.
  int coins = 10, bestMs = 0;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.seconds);
    ASSERT_TRUE(w.DriveIntoMarker(sprint));
    w.FinishAfter(sprint, r.seconds);
    ASSERT_EQ(sprint.result(), CityEvent::Result::Finished);
    EXPECT_EQ(sprint.stars(), r.stars);
    EXPECT_TRUE(w.Shown("/Canvas/CityEventResult"));
    EXPECT_EQ(w.engine.timeScale(), 0.0f) << "the result panel holds the game";
    const int saved = w.Pref("CityEventBest0");
    if (r.newBest) {
      EXPECT_LT(saved, bestMs == 0 ? 1 << 30 : bestMs);
      EXPECT_EQ(w.Text("/Canvas/CityEventResult/Best"), "New best!");
      bestMs = saved;
    } else {
      EXPECT_EQ(saved, bestMs);
      EXPECT_EQ(w.Text("/Canvas/CityEventResult/Best"), "Best " + CityEvent::FormatTime(bestMs / 1000.0f));
    }
    EXPECT_NEAR(saved, r.newBest ? sprint.elapsed() * 1000 : bestMs, 1);
    // Every finish pays, with or without a new best: the balance goes 10, 70, 110, 130, 190.
    coins += 20 * r.stars;
    EXPECT_EQ(w.Pref("NumberOfCoin"), coins);
    // The panel has stopped game time, so it must be dismissed before the next pass of the loop
    // can drive into the marker.
    ASSERT_TRUE(w.Press("DriveOn"));
    EXPECT_FALSE(w.Shown("/Canvas/CityEventResult"));
    EXPECT_EQ(w.engine.timeScale(), 1.0f);
    EXPECT_TRUE(sprint.marker->shown());
  }
}

TEST(CityEvent, RunningOutOfTimeFailsAndPaysNothing) {
  EventWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 10}}));
  w.Frames(1);
  CityEvent& sprint = w.Event(kSprint);
  sprint.limitSeconds = 1.5f;
  ASSERT_TRUE(w.DriveIntoMarker(sprint));
  // One checkpoint is passed first, so the failure comes with partial progress, which must earn
  // nothing either.
  w.PutCarIn(*sprint.checkpoints[0]);
  // 200 frames are about 3.3 s, well past the 1.5 s limit.
  ASSERT_TRUE(w.RunUntil([&] { return sprint.result() == CityEvent::Result::Failed; }, 200));
  EXPECT_EQ(sprint.reached(), 1u);
  EXPECT_TRUE(w.Shown("/Canvas/CityEventFail"));
  EXPECT_FALSE(w.Shown("/Canvas/CityEventHud"));
  EXPECT_EQ(w.Pref("NumberOfCoin"), 10);
  EXPECT_EQ(w.Pref("CityEventBest0"), 0);
}

TEST(CityEvent, ADeliveryCountsOnlyOnceTheCarRestsInsideTheBay) {
  EventWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(1);
  CityEvent& delivery = w.Event(kDelivery);
  ASSERT_TRUE(w.DriveIntoMarker(delivery));
  // Stops before the last checkpoint, which is the bay. Adding to `i` instead of subtracting from
  // the unsigned size avoids a wraparound if the list were empty.
  for (size_t i = 0; i + 1 < delivery.checkpoints.size(); ++i) {
    w.PutCarIn(*delivery.checkpoints[i]);
    w.Frames(2);
  }
  ASSERT_EQ(delivery.reached(), delivery.checkpoints.size() - 1);
  GameObject& bay = *delivery.checkpoints.back();
  // Through the bay at speed: not delivered.
  const glm::vec3 back = bay.rotation() * glm::vec3(0, 0, 12);
  w.vehicle().Teleport({bay.position().x + back.x, 0.8f, bay.position().z + back.z}, bay.rotation(), false);
  w.vehicle().throttleInput = 1;
  w.Frames(90);
  w.vehicle().throttleInput = 0;
  EXPECT_EQ(delivery.state(), CityEvent::State::Running);
  w.PutCarIn(bay);
  ASSERT_TRUE(w.RunUntil([&] { return delivery.result() == CityEvent::Result::Finished; }, 240));
  // Each event has its own key, ending in 1 here and in 0 for the sprint. The exact match relies
  // on the elapsed time standing still once the event has finished.
  EXPECT_EQ(w.Pref("CityEventBest1"), static_cast<int>(std::lround(delivery.elapsed() * 1000)));
}

}  // namespace
}  // namespace curb::test
