/*
 * Sets a car's brake inputs, runs a frame, and checks the glow that BrakeLights writes to the
 * MeshRenderer on the same object, or leaves alone where there is no car.
 */
#include <gtest/gtest.h>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/BrakeLights.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(BrakeLights, GlowWhileTheDriverBrakesOrHoldsTheHandbrake) {
  TestWorld w([](RuntimeConfig& c) { c.physics = true; });
  GameObject* car = w.engine.CreateObject("Car");
  car->SetPosition({0, 1, 0});
  car->AddComponent<RigidBody>();
  auto* vc = car->AddComponent<VehicleController>();
  auto* body = car->AddComponent<MeshRenderer>();
  car->AddComponent<BrakeLights>();
  // The glow is the brake input capped at 1, or 1 with the handbrake: 0.4 gives 0.4 and 3 gives 1.
  // The last row checks that it goes out again.
  struct Case {
    float brake;
    bool handbrake;
    float glow;
  } cases[] = {{0, false, 0}, {0.4f, false, 0.4f}, {1, false, 1}, {0, true, 1}, {3, false, 1}, {0, false, 0}};
  for (const Case& c : cases) {
    vc->brakeInput = c.brake;
    vc->handbrake = c.handbrake;
    w.Frames(1);
    EXPECT_FLOAT_EQ(body->brakeGlow, c.glow) << "brake " << c.brake << " handbrake " << c.handbrake;
  }
}

TEST(BrakeLights, AnObjectWithoutACarOrABodyIsLeftAlone) {
  TestWorld w;
  GameObject* sign = w.engine.CreateObject("Sign");
  auto* r = sign->AddComponent<MeshRenderer>();
  // Neither 0 nor 1, so a reset to dark or to full glow would show.
  r->brakeGlow = 0.5f;
  sign->AddComponent<BrakeLights>();
  w.engine.CreateObject("Empty")->AddComponent<BrakeLights>();
  w.Frames(2);
  EXPECT_FLOAT_EQ(r->brakeGlow, 0.5f);
}

}  // namespace
}  // namespace curb::test
