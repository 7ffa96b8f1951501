// Physics cost in the free-drive city with the car driving: our layer's step against bare Bullet
// stepping the same bodies, and whole headless frames of a level (game logic + physics).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "app/ComponentCatalogue.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Level {
  Engine engine{EngineConfig{CURB_BENCH_ASSETS, std::filesystem::temp_directory_path() / "curb-bench"}};
  std::unique_ptr<PhysicsSystem> physics;
  // The rest of what a headless run has, so a level frame costs what it costs in the game.
  std::unique_ptr<AnimationSystem> animation;
  NullRenderer renderer;
  std::unique_ptr<RenderSystem> render;

  explicit Level(int mode) {
    RegisterAllComponents();
    Log::SetStderr(false);
    DrivingInput::suppressed = true;
    engine.SetPrefs(PrefsStore::OpenInMemory());
    engine.SetAudio(std::make_unique<NullAudioDevice>());
    physics = std::make_unique<PhysicsSystem>(engine);
    animation = std::make_unique<AnimationSystem>(engine);
    render = std::make_unique<RenderSystem>(engine, renderer);
    engine.prefs().SetInt("ModeSelection", mode);
    engine.LoadSceneNow("FreeWorldScene");
    engine.RunFrame(kStep);
    Drive();
    for (int i = 0; i < 120; ++i) engine.RunFrame(kStep);  // under way before measuring
  }
  ~Level() { DrivingInput::suppressed = false; }
  // The free-fuel circle: in the open ground by the start, passing nothing that ends the run.
  void Drive() {
    VehicleController* car = VehicleController::current;
    car->throttleInput = 0.6f;
    car->steerInput = -0.4f;
    car->fuelConsumptionRate = 0;  // a benchmark runs longer than a tank
  }
};

btVector3 Bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

// The same static bodies, triggers and car, straight in Bullet with nothing on top.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btDefaultMotionState> motion;
  btDefaultVehicleRaycaster raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;
  int bodies = 0;
  int props = 0;

  explicit BareWorld(Engine& engine) {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    engine.ForEachComponent([&](Component& c) {
      auto* col = dynamic_cast<Collider*>(&c);
      GameObject& o = c.gameObject();
      if (!col || !o.shown() || !col->enabled()) return;
      RigidBody* rb = o.GetComponent<RigidBody>();
      if (rb && &o == &VehicleController::current->gameObject()) return;  // the car is added below
      const glm::vec3 s = o.WorldScale();
      std::unique_ptr<btCollisionShape> shape;
      if (auto* box = dynamic_cast<BoxCollider*>(col)) {
        shape = std::make_unique<btBoxShape>(Bt(glm::abs(box->size * s) * 0.5f));
      } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
        shape = std::make_unique<btSphereShape>(sphere->radius * std::max({s.x, s.y, s.z}));
      } else if (dynamic_cast<MeshCollider*>(col)) {
        auto mesh = std::make_unique<btTriangleMesh>();
        const glm::vec3 h = s * 0.5f;
        const btVector3 a(-h.x, -h.y, h.z), b(h.x, -h.y, h.z), d(-h.x, -h.y, -h.z), e(h.x, -h.y, -h.z),
            f(-h.x, h.y, -h.z), g(h.x, h.y, -h.z);
        mesh->addTriangle(a, b, g);
        mesh->addTriangle(a, g, f);
        mesh->addTriangle(d, f, g);
        mesh->addTriangle(d, g, e);
        shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        meshes.push_back(std::move(mesh));
      } else {
        return;
      }
      const glm::quat q = o.rotation();
      btTransform t(btQuaternion(q.x, q.y, q.z, q.w), Bt(o.position()));
      std::unique_ptr<btCollisionObject> obj;
      if (col->isTrigger) {
        obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape.get());
        obj->setWorldTransform(t);
        obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(obj.get());
      } else if (rb) {
        // A loose prop, in the state the scene left it: kinematic, or asleep and locked in place.
        btVector3 inertia(0, 0, 0);
        if (!rb->isKinematic) shape->calculateLocalInertia(rb->mass, inertia);
        auto body = std::make_unique<btRigidBody>(rb->isKinematic ? 0.0f : rb->mass, nullptr, shape.get(), inertia);
        body->setWorldTransform(t);
        if (rb->isKinematic) {
          body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
          body->forceActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(body.get());
        if (!rb->isKinematic && rb->IsSleeping()) {
          body->setLinearFactor({0, 0, 0});
          body->setAngularFactor({0, 0, 0});
          body->forceActivationState(ISLAND_SLEEPING);
        }
        obj = std::move(body);
        ++props;
      } else {
        auto body = std::make_unique<btRigidBody>(0.0f, nullptr, shape.get());
        body->setWorldTransform(t);
        world.addRigidBody(body.get());
        obj = std::move(body);
      }
      objects.push_back(std::move(obj));
      shapes.push_back(std::move(shape));
      ++bodies;
    });
    AddCar(*VehicleController::current);
  }

  void AddCar(VehicleController& car) {
    auto box = std::make_unique<btBoxShape>(Bt(car.chassisHalfExtents));
    btVector3 inertia;
    box->calculateLocalInertia(car.mass, inertia);
    const glm::vec3 p = car.gameObject().position();
    motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), Bt(p)));
    chassis = std::make_unique<btRigidBody>(car.mass, motion.get(), box.get(), inertia);
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    shapes.push_back(std::move(box));
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 30;
    tuning.m_frictionSlip = car.grip;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addVehicle(vehicle.get());
    const float x = car.track * 0.5f, z = car.wheelBase * 0.5f, y = -car.chassisHalfExtents.y * 0.55f;
    for (int i = 0; i < 4; ++i) {
      btVector3 at(i % 2 ? x : -x, y, i < 2 ? -z : z);
      vehicle->addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0.3f, car.wheelRadius, tuning, i < 2);
    }
  }

  void Step() {
    for (int i = 0; i < 2; ++i) vehicle->setSteeringValue(0.24f, i);
    for (int i = 2; i < 4; ++i) vehicle->applyEngineForce(2500, i);
    world.stepSimulation(kStep, 0, kStep);
  }

  ~BareWorld() {
    world.removeVehicle(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_PhysicsStep_OurLayer(benchmark::State& state) {
  Level level(2);
  for (auto _ : state) level.physics->PhysicsStep(kStep);
  BareWorld same(level.engine);
  state.counters["bodies"] = same.bodies;
  state.counters["props"] = same.props;
  state.counters["car_kmh"] = VehicleController::current->speedKmh();
}
BENCHMARK(BM_PhysicsStep_OurLayer)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
  Level level(2);
  BareWorld bare(level.engine);
  for (auto _ : state) bare.Step();
  state.counters["bodies"] = bare.bodies;
  state.counters["props"] = bare.props;
  state.counters["car_kmh"] = bare.vehicle->getCurrentSpeedKmHour();
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

// Whole frames: every component, the sequences and the physics; p99 over the run.
void BM_LevelFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    level.engine.RunFrame(kStep);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (level.engine.timeScale() == 0) level.engine.SetTimeScale(1);
  }
  std::sort(times.begin(), times.end());
  state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curb
