#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsTestKit.h"

namespace curb::physics {
namespace {

using test::Ball;
using test::TriggerBox;

constexpr EventKind B = EventKind::TriggerBegin;
constexpr EventKind C = EventKind::TriggerContinue;
constexpr EventKind E = EventKind::TriggerEnd;

struct Seen {
  int step;
  EventKind kind;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.step << ":" << static_cast<int>(s.kind); }

std::vector<Seen> Span(int first, int last, EventKind kind) {
  std::vector<Seen> out;
  for (int s = first; s <= last; ++s) out.push_back({s, kind});
  return out;
}

std::vector<Seen> Join(std::initializer_list<std::vector<Seen>> parts) {
  std::vector<Seen> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

constexpr uint64_t kTriggerTag = 7;
constexpr uint64_t kMoverTag = 9;

// A unit trigger box at the origin and a 0.25 m ball crossing it along +x at 0.1 m per step from
// x = -3: the shapes overlap while |x| < 1.25, so after steps 18 to 42.
struct Crossing {
  PhysicsWorld world;
  BodyId trigger;
  BodyId mover;
  std::vector<Seen> seen;

  explicit Crossing(bool kinematic) {
    trigger = world.CreateBody(TriggerBox({0, 0, 0}, {1, 1, 1}, kTriggerTag));
    BodyDef ball = Ball({-3, 0, 0}, 0.25f, {6, 0, 0}, kMoverTag);
    ball.kinematic = kinematic;
    mover = world.CreateBody(ball);
  }

  void Run(int steps, const std::function<void(int)>& afterStep) {
    for (int s = 1; s <= steps; ++s) {
      world.Step();
      for (const PhysicsEvent& e : world.Events()) {
        EXPECT_EQ(e.a, trigger) << "step " << s;
        EXPECT_EQ(e.b, mover) << "step " << s;
        EXPECT_EQ(e.userDataA, kTriggerTag);
        EXPECT_EQ(e.userDataB, kMoverTag);
        seen.push_back({s, e.kind});
      }
      afterStep(s);
    }
  }
};

TEST(TriggerEvents, BeginContinueEndFollowTheExactOverlap) {
  struct Case {
    const char* name;
    bool kinematic;
    std::function<void(Crossing&, int)> action;
    std::vector<Seen> expected;
  };
  auto none = [](Crossing&, int) {};
  const std::vector<Case> cases = {
      {"ball passes through", false, none, Join({{{18, B}}, Span(19, 42, C), {{43, E}}})},
      {"kinematic ball passes through", true, none, Join({{{18, B}}, Span(19, 42, C), {{43, E}}})},
      {"ball disabled inside, enabled again",
       false,
       [](Crossing& c, int s) {
         if (s == 25) c.world.SetEnabled(c.mover, false);
         if (s == 30) c.world.SetEnabled(c.mover, true);
       },
       // Held at x = -0.5 while disabled, then on from there: inside until x reaches 1.25.
       Join({{{18, B}}, Span(19, 25, C), {{26, E}, {31, B}}, Span(32, 47, C), {{48, E}}})},
      {"trigger disabled while the ball is inside", false,
       [](Crossing& c, int s) {
         if (s == 25) c.world.SetEnabled(c.trigger, false);
       },
       Join({{{18, B}}, Span(19, 25, C), {{26, E}}})},
      {"ball destroyed inside", false,
       [](Crossing& c, int s) {
         if (s == 25) c.world.DestroyBody(c.mover);
       },
       Join({{{18, B}}, Span(19, 25, C), {{26, E}}})},
      {"trigger destroyed while the ball is inside", false,
       [](Crossing& c, int s) {
         if (s == 25) c.world.DestroyBody(c.trigger);
       },
       Join({{{18, B}}, Span(19, 25, C), {{26, E}}})},
      {"ball teleported out", false,
       [](Crossing& c, int s) {
         if (s == 25) c.world.SetPosition(c.mover, {10, 0, 0});
       },
       Join({{{18, B}}, Span(19, 25, C), {{26, E}}})},
      {"ball teleported across before reaching it counts no crossing", false,
       [](Crossing& c, int s) {
         if (s == 10) c.world.SetPosition(c.mover, {5, 0, 0});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crossing crossing(c.kinematic);
    crossing.Run(60, [&](int s) { c.action(crossing, s); });
    EXPECT_EQ(crossing.seen, c.expected);
  }
}

TEST(TriggerEvents, OverlapIsTheShapesNotTheirBounds) {
  PhysicsWorld world;
  // Turned 45° about y, the box's bounds reach 1.41 along x and z but its faces only 1.0 along the
  // diagonal: a ball at (1.1, 0, 1.1) is inside the bounds and 0.56 m clear of the box.
  BodyDef box = TriggerBox({0, 0, 0}, {1, 1, 1});
  box.pose.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  const BodyId trigger = world.CreateBody(box);
  const BodyId ball = world.CreateBody(Ball({1.1f, 0, 1.1f}, 0.1f, {0, 0, 0}));
  for (int i = 0; i < 5; ++i) {
    world.Step();
    EXPECT_TRUE(world.Events().empty());
  }
  world.SetPosition(ball, {0.7f, 0, 0.7f});
  world.Step();
  ASSERT_EQ(world.Events().size(), 1u);
  EXPECT_EQ(world.Events()[0].kind, B);
  EXPECT_EQ(world.Events()[0].a, trigger);
}

TEST(TriggerEvents, SmallFastBallThatJumpsAThinGateStillPassesIt) {
  PhysicsWorld world;
  const BodyId gate = world.CreateBody(TriggerBox({0, 0, 0}, {0.25f, 2, 2}));
  // 200 km/h is 0.926 m per step; the ball overlaps the gate only while |x| < 0.35, which no step
  // ends in: after step 10 it is at -0.45, after step 11 at +0.48.
  const float perStep = 200.0f / 3.6f * kFixedStep;
  const BodyId ball = world.CreateBody(Ball({-0.45f - 10 * perStep, 0, 0}, 0.1f, {200.0f / 3.6f, 0, 0}));
  std::vector<Seen> seen;
  for (int s = 1; s <= 20; ++s) {
    world.Step();
    for (const PhysicsEvent& e : world.Events()) {
      EXPECT_EQ(e.a, gate);
      EXPECT_EQ(e.b, ball);
      seen.push_back({s, e.kind});
    }
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{11, B}, {12, E}}));
}

TEST(TriggerEvents, CarAt200KmhThroughAHalfMetreGateBeginsAndEndsOnce) {
  PhysicsWorld world;
  test::AddGround(world);
  const float gateZ = -40.0f, gateHalf = 0.25f;
  const BodyId gate = world.CreateBody(TriggerBox({0, 1, gateZ}, {5, 2, gateHalf}));
  VehicleDef def;
  def.topSpeedKmh = 250.0f;
  def.pose.position = {0, 0.82f, 0};
  const VehicleId car = world.CreateVehicle(def);
  const BodyId chassis = world.GetVehicleChassis(car);
  world.SetLinearVelocity(chassis, {0, 0, -200.0f / 3.6f});
  world.SetVehicleInput(car, {.throttle = 1.0f});

  const float halfLength = def.chassisHalfExtents.z;
  std::vector<float> frontZ{0.0f}, backZ{0.0f};
  std::vector<Seen> seen;
  for (int s = 1; s <= 90; ++s) {
    world.Step();
    const float z = world.GetPosition(chassis).z;
    frontZ.push_back(z - halfLength);
    backZ.push_back(z + halfLength);
    for (const PhysicsEvent& e : world.Events()) {
      EXPECT_EQ(e.a, gate);
      EXPECT_EQ(e.b, chassis);
      seen.push_back({s, e.kind});
    }
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().kind, B);
  EXPECT_EQ(seen.back().kind, E);
  const int begin = seen.front().step, end = seen.back().step;
  EXPECT_EQ(seen, Join({{{begin, B}}, Span(begin + 1, end - 1, C), {{end, E}}}));
  EXPECT_GE(world.GetVehicleState(car).speedKmh, 190.0f);
  // The steps match the geometry to within a few centimetres (one step is 93 cm).
  const float slack = 0.05f;
  EXPECT_LT(frontZ[begin], gateZ + gateHalf + slack);
  EXPECT_GT(frontZ[begin - 1], gateZ + gateHalf - slack);
  EXPECT_LT(backZ[end], gateZ - gateHalf + slack);
  EXPECT_GT(backZ[end - 1], gateZ - gateHalf - slack);
}


// A body that comes to rest inside a volume and falls asleep there still overlaps it: the volume keeps
// reporting "continue" on every step, as a car that stops creeping in a bay must still count as parked.
// Its shifted centre of mass makes it a compound shape, like a car's chassis.
TEST(TriggerEvents, ContinueGoesOnWhileTheBodyInsideSleeps) {
  PhysicsWorld world;
  test::AddGround(world);
  const BodyId bay = world.CreateBody(TriggerBox({0, 1, 0}, {3, 1, 3}));
  BodyDef box;
  box.pose.position = {0, 0.5f, 0};
  box.shapes = {BoxShape({0.5f, 0.5f, 0.5f})};
  box.linearVelocity = {0.3f, 0, 0};  // creeping, then at rest
  box.centerOfMass = {0, -0.2f, 0};
  const BodyId car = world.CreateBody(box);
  std::vector<Seen> seen;
  bool slept = false;
  const int steps = test::Steps(6.0f);
  for (int s = 1; s <= steps; ++s) {
    world.Step();
    slept = slept || world.IsSleeping(car);
    for (const PhysicsEvent& e : world.Events()) {
      if (e.a != bay) continue;  // its contact with the ground
      EXPECT_EQ(e.b, car);
      seen.push_back({s, e.kind});
    }
  }
  ASSERT_TRUE(slept) << "the body never fell asleep; the case tests nothing";
  EXPECT_EQ(seen, Join({{{1, B}}, Span(2, steps, C)}));
}

}  // namespace
}  // namespace curb::physics
