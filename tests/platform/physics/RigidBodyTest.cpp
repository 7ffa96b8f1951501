// Rigid-body properties as a scene sets them, through the engine's fixed steps.
#include <gtest/gtest.h>

#include "app/ComponentCatalogue.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Transform.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

struct BodyCase {
  const char* name;
  const char* body;      // RigidBody fields, JSON members
  float velocityZ;       // initial speed along −z, m/s
  float minDrop, maxDrop;  // how far it falls in two seconds, m (the floor is 2 m below)
  float minTravel, maxTravel;  // how far it slides along −z
};

class BodyProperties : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyProperties, MoveTheBodyAsTheyPromise) {
  const BodyCase& c = GetParam();
  test::TestWorld w([](RuntimeConfig& r) { r.physics = true; });
  w.WriteScene("S", std::string(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Crate", "position": [0, 2.5, 0], "components": [
      {"type": "BoxCollider"}, {"type": "RigidBody", "mass": 10, "angularDrag": 0, )") +
                              c.body + "}]}]}");
  ASSERT_TRUE(w.engine.LoadSceneNow("S"));
  w.Frames(1);
  GameObject* crate = w.engine.Find("/Crate");
  auto* rb = crate->GetComponent<RigidBody>();
  const glm::vec3 start = crate->position();
  if (c.velocityZ != 0) rb->SetVelocity({0, 0, -c.velocityZ});
  w.Frames(120);
  const glm::vec3 end = crate->position();
  EXPECT_GE(start.y - end.y, c.minDrop);
  EXPECT_LE(start.y - end.y, c.maxDrop);
  EXPECT_GE(start.z - end.z, c.minTravel);
  EXPECT_LE(start.z - end.z, c.maxTravel);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BodyProperties,
    ::testing::Values(
        // Falls 2 m and lands on the floor.
        BodyCase{"Gravity", R"("useGravity": true)", 0, 1.95f, 2.05f, -0.01f, 0.01f},
        BodyCase{"NoGravity", R"("useGravity": false)", 0, -0.001f, 0.001f, -0.01f, 0.01f},
        // Without gravity, 5 m/s for 2 s: 10 m free, about 5·(1−e^−2d·2)/d... much less with drag 2.
        BodyCase{"NoDrag", R"("useGravity": false, "linearDrag": 0)", 5, -0.01f, 0.01f, 9.9f, 10.1f},
        BodyCase{"Drag", R"("useGravity": false, "linearDrag": 2)", 5, -0.01f, 0.01f, 1.5f, 3.0f},
        BodyCase{"FrozenY", R"("freezePosition": [false, true, false])", 0, -0.001f, 0.001f, -0.01f, 0.01f},
        BodyCase{"Kinematic", R"("isKinematic": true)", 0, -0.001f, 0.001f, -0.01f, 0.01f},
        // No collisions: it falls through the floor.
        BodyCase{"NoCollisions", R"("detectCollisions": false)", 0, 15.0f, 25.0f, -0.01f, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyProperties, ARestingBodySleepsUnlessItMayNot) {
  for (bool canSleep : {true, false}) {
    test::TestWorld w([](RuntimeConfig& c) { c.physics = true; });
    w.WriteScene("S", std::string(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"},
        {"type": "RigidBody", "mass": 10, "canSleep": )") +
                                (canSleep ? "true" : "false") + "}]}]}");
    ASSERT_TRUE(w.engine.LoadSceneNow("S"));
    w.Frames(240);
    auto* rb = w.engine.Find("/Crate")->GetComponent<RigidBody>();
    EXPECT_EQ(rb->IsSleeping(), canSleep);
    if (canSleep) {
      rb->SetVelocity({0, 0, -2});
      EXPECT_FALSE(rb->IsSleeping());  // a push wakes it
    }
  }
}

}  // namespace
}  // namespace curb
