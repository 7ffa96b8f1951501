#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Surface.h"
#include "PhysicsTestKit.h"

namespace curb::physics::test {
namespace {

TEST(Surface, TheNamedSurfacesAndNoOther) {
  struct Case {
    const char* name;
    bool known, bounces, gripsLess, rollsHeavier;
  } cases[] = {
      {"asphalt", true, false, false, false}, {"grass", true, false, true, true},
      {"kerb", true, true, true, true},       {"concrete", true, true, false, false},
      {"metal", true, true, false, false},    {"wood", true, true, false, false},
      {"Grass", false, false, false, false},  {"", false, false, false, false},
      {"lava", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Surface> s = SurfaceNamed(c.name);
    ASSERT_EQ(s.has_value(), c.known);
    if (!s) continue;
    EXPECT_EQ(s->carRestitution > 0, c.bounces);
    EXPECT_EQ(s->tyreGrip < 1, c.gripsLess);
    EXPECT_EQ(s->rolling > 1, c.rollsHeavier);
  }
}

// A car let go at 40 km/h on a ground of each surface: how far it rolls, and how fast it spins on a
// held full lock (less grip: it slides wide, turning less).
struct Roll {
  float metres, yawRate;
};

Roll RollOn(const char* surface, bool steer) {
  PhysicsWorld world;
  BodyDef ground;
  ground.mass = 0;
  ground.shapes = {BoxShape({1500, 1, 1500})};
  ground.pose.position = {0, -1, 0};
  if (surface) ground.surface = *SurfaceNamed(surface);
  world.CreateBody(ground);
  VehicleDef def;
  def.pose.position = {0, 0.7f, 0};
  const VehicleId car = world.CreateVehicle(def);
  const BodyId chassis = world.GetVehicleChassis(car);
  StepFor(world, 1);
  world.SetLinearVelocity(chassis, {0, 0, -40 / 3.6f});
  VehicleInput in;
  in.steer = steer ? 1.0f : 0.0f;
  world.SetVehicleInput(car, in);
  float yaw = 0;
  for (int i = 0; i < Steps(1.5f); ++i) {
    world.Step();
    yaw = std::max(yaw, std::abs(world.GetAngularVelocity(chassis).y));
  }
  if (!steer) StepFor(world, 60);
  return {glm::length(world.GetPosition(chassis) * glm::vec3(1, 0, 1)), yaw};
}

TEST(Surface, GrassHoldsARollingCarBackAndGripsLessThanTheRoad) {
  const Roll road = RollOn(nullptr, false), asphalt = RollOn("asphalt", false), grass = RollOn("grass", false);
  EXPECT_FLOAT_EQ(asphalt.metres, road.metres);  // plain road is asphalt
  EXPECT_LT(grass.metres, 0.5f * road.metres);
  const Roll turnRoad = RollOn(nullptr, true), turnGrass = RollOn("grass", true);
  EXPECT_LT(turnGrass.yawRate, 0.95f * turnRoad.yawRate);
}

// A chassis thrown sideways at a wall: plain friction leaves it stuck, concrete sends it back.
float BounceOff(const char* surface) {
  PhysicsWorld world;
  AddGround(world);
  BodyDef wall;
  wall.mass = 0;
  wall.shapes = {BoxShape({0.5f, 1, 20})};
  wall.pose.position = {1.6f, 1, 0};  // its face a hand's breadth from the car's side
  if (surface) wall.surface = *SurfaceNamed(surface);
  world.CreateBody(wall);
  VehicleDef def;
  def.pose.position = {0, 0.7f, 0};
  const VehicleId car = world.CreateVehicle(def);
  const BodyId chassis = world.GetVehicleChassis(car);
  StepFor(world, 1);
  world.SetLinearVelocity(chassis, {30 / 3.6f, 0, 0});
  float away = 0;
  for (int i = 0; i < Steps(0.5f); ++i) {
    world.Step();
    away = std::max(away, -world.GetLinearVelocity(chassis).x * 3.6f);
  }
  return away;
}

TEST(Surface, ACarBouncesOffAWallAsItsSurfaceSays) {
  const float plain = BounceOff(nullptr);
  EXPECT_LT(plain, 2.0f);
  EXPECT_GT(BounceOff("concrete"), plain + 4.0f);
  EXPECT_GT(BounceOff("metal"), BounceOff("wood"));
}

}  // namespace
}  // namespace curb::physics::test
