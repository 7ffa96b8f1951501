// Physics cost in the free-drive city with the car driving: our layer's step against bare Bullet
// stepping a clone of the same world with the same car and inputs (goal: at most 1.3x), and whole
// headless frames of a level (game logic + physics), the car driving through it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "BenchRuntime.h"
#include "BusiestLevel.h"
#include "app/Track.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/physics/WheelRaycaster.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The gameplay scene in what a headless run has, so a level frame costs what it costs in the game.
struct Level {
  std::unique_ptr<Runtime> runtime;
  Engine& engine;
  PhysicsSystem* physics;

  /// `circle`: start the free-fuel circle and let the car get under way; otherwise the car waits at
  /// its start for a drive.
  explicit Level(int mode, bool circle = true, int level = 0)
      : runtime(Runtime::Create(Config(mode, level))), engine(runtime->engine()), physics(runtime->physics()) {
    engine.LoadSceneNow("FreeWorldScene");
    engine.RunFrame(kStep);
    if (!circle) return;
    Drive();
    for (int i = 0; i < 120; ++i) engine.RunFrame(kStep);  // under way before measuring
  }
  // The recorded drives play without ads: the interstitial the game shows before every second play
  // holds the car while the drive goes on, and that play would miss its course.
  static RuntimeConfig Config(int mode, int level = 0) {
    Log::SetStderr(false);
    RuntimeConfig c = bench::BenchRuntime({.physics = true, .animation = true, .engineSound = true, .render = true,
                                           .ads = mode == 2, .analytics = true});
    c.keyboardDrives = false;  // the benchmark sets the car's inputs
    c.prefs = {{"ModeSelection", mode}};
    if (mode < 2) c.prefs.insert(c.prefs.end(), {{bench::LevelPref(mode), level}, {"parkingmode", mode == 0 ? 1 : 0}});
    return c;
  }
  // The free-fuel circle: in the open ground by the start, passing nothing that ends the run.
  void Drive() {
    VehicleController* car = VehicleController::current;
    car->throttleInput = 0.6f;
    car->steerInput = -0.4f;
    car->fuelConsumptionRate = 0;  // a benchmark runs longer than a tank
  }
};

// A change our layer made to a body between two steps: a sleeping prop woken and unlocked when the
// car touches it, a kinematic body moved by game code.
struct BodyChange {
  const btRigidBody* body;  // in the game's world
  btVector3 linearFactor, angularFactor;
  int flags, activation;
  btTransform pose;
};

// What the game asked of Bullet in one step: each wheel's drive, brake and steering, the force and
// torque our layer put on the chassis beyond gravity (rolling and air resistance, the hold), and the
// bodies it changed.
struct StepInput {
  btScalar engine[4], brake[4], steer[4];
  btVector3 force, torque;
  std::vector<BodyChange> changes;
};

// Records the game's inputs at the start of every Bullet step of its world (after our layer's
// pre-step, before Bullet moves anything).
struct InputRecorder {
  btRaycastVehicle* vehicle;
  std::vector<StepInput> steps;
  std::unordered_map<const btRigidBody*, BodyChange> last;

  static BodyChange Of(const btRigidBody& b) {
    return {&b, b.getLinearFactor(), b.getAngularFactor(), b.getCollisionFlags(), b.getActivationState(),
            b.getWorldTransform()};
  }
  void Start(btDiscreteDynamicsWorld& world) {
    for (int i = 0; i < world.getNumCollisionObjects(); ++i)
      if (const btRigidBody* b = btRigidBody::upcast(world.getCollisionObjectArray()[i])) last[b] = Of(*b);
  }
  static void PreTick(btDynamicsWorld* world, btScalar) {
    auto* self = static_cast<InputRecorder*>(world->getWorldUserInfo());
    btRigidBody* chassis = self->vehicle->getRigidBody();
    StepInput in{};
    for (int i = 0; i < 4; ++i) {
      const btWheelInfo& w = self->vehicle->getWheelInfo(i);
      in.engine[i] = w.m_engineForce;
      in.brake[i] = w.m_brake;
      in.steer[i] = w.m_steering;
    }
    in.force = chassis->getTotalForce() - chassis->getGravity() / chassis->getInvMass();
    in.torque = chassis->getTotalTorque();
    for (int i = 0; i < world->getNumCollisionObjects(); ++i) {
      const btRigidBody* b = btRigidBody::upcast(world->getCollisionObjectArray()[i]);
      if (!b || b == chassis || (b->isStaticObject() && !b->isKinematicObject())) continue;
      auto seen = self->last.find(b);
      if (seen == self->last.end()) continue;  // a body the game made after the clone
      const BodyChange now = Of(*b);
      BodyChange& was = seen->second;
      const bool moved = b->isKinematicObject() && !(now.pose == was.pose);
      if (moved || now.linearFactor != was.linearFactor || now.angularFactor != was.angularFactor ||
          now.flags != was.flags || (now.activation != was.activation && was.activation == ISLAND_SLEEPING))
        in.changes.push_back(now);
      was = now;
    }
    self->steps.push_back(std::move(in));
  }
};

// Bare Bullet doing the game's work: every body of the game's world (the same shapes, so collider
// centres, compound bodies, capsules and the real mesh colliders; the same masses, flags, filters,
// materials and sleep states), the same car with the game's own wheel raycaster, and the inputs the
// game's car gave Bullet, replayed step by step. A clone carries no contact caches, so a car pushing
// props drifts from the game's after a few seconds; each clone therefore replays a short stretch
// only, and the benchmark clones again (untimed) from where the game has got to.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<physics::WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<StepInput> inputs;
  std::unordered_map<const btRigidBody*, btRigidBody*> twin;  // game body -> its clone
  size_t next = 0;
  int props = 0;

  BareWorld(PhysicsSystem& game, physics::VehicleId car, int recordSteps) : BareWorld(game.world(), car) {
    // The inputs: the game drives on from the cloned moment, through our whole layer, while we
    // record what its car asked of Bullet.
    btDiscreteDynamicsWorld& from = game.world().BulletWorld();
    InputRecorder recorder{game.world().BulletVehicle(car), {}, {}};
    recorder.Start(from);
    from.setInternalTickCallback(&InputRecorder::PreTick, &recorder, true);
    for (int i = 0; i < recordSteps; ++i) game.PhysicsStep(kStep);
    from.setInternalTickCallback(nullptr, nullptr, true);
    inputs = std::move(recorder.steps);
  }

  BareWorld(physics::PhysicsWorld& game, physics::VehicleId car) {
    btDiscreteDynamicsWorld& from = game.BulletWorld();
    btRaycastVehicle& gameCar = *game.BulletVehicle(car);
    world.setGravity(from.getGravity());
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo() = from.getSolverInfo();
    const btCollisionObjectArray& all = from.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      btRigidBody* src = btRigidBody::upcast(all[i]);
      if (!src) continue;
      btRigidBody* copy = Clone(*src);
      twin[src] = copy;
      if (src == gameCar.getRigidBody()) chassis = copy;
      if (!src->isStaticOrKinematicObject()) ++props;
    }
    props -= 1;  // the chassis
    raycaster = std::make_unique<physics::WheelRaycaster>(world, chassis, physics::kWheelRayExtra);
    btRaycastVehicle::btVehicleTuning tuning;  // per wheel below; this only seeds addWheel
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    vehicle->setCoordinateSystem(gameCar.getRightAxis(), gameCar.getUpAxis(), gameCar.getForwardAxis());
    for (int i = 0; i < gameCar.getNumWheels(); ++i) {
      const btWheelInfo& w = gameCar.getWheelInfo(i);
      vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                        w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
      vehicle->getWheelInfo(i) = w;
    }
    world.addAction(vehicle.get());
    // Bullet settings of the game's world that are not per body: trigger pairs skip the narrowphase.
    dispatcher.setNearCallback(static_cast<btCollisionDispatcher*>(from.getDispatcher())->getNearCallback());
  }

  btRigidBody* Clone(const btRigidBody& src) {
    const btScalar inv = src.getInvMass();
    const btVector3 invI = src.getInvInertiaDiagLocal();
    btRigidBody::btRigidBodyConstructionInfo info(
        inv > 0 ? 1 / inv : 0, nullptr, const_cast<btCollisionShape*>(src.getCollisionShape()),
        btVector3(invI.x() > 0 ? 1 / invI.x() : 0, invI.y() > 0 ? 1 / invI.y() : 0, invI.z() > 0 ? 1 / invI.z() : 0));
    info.m_friction = src.getFriction();
    info.m_rollingFriction = src.getRollingFriction();
    info.m_spinningFriction = src.getSpinningFriction();
    info.m_restitution = src.getRestitution();
    info.m_linearDamping = src.getLinearDamping();
    info.m_angularDamping = src.getAngularDamping();
    info.m_linearSleepingThreshold = src.getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = src.getAngularSleepingThreshold();
    info.m_startWorldTransform = src.getWorldTransform();
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(src.getCollisionFlags());
    body->setLinearFactor(src.getLinearFactor());
    body->setAngularFactor(src.getAngularFactor());
    body->setLinearVelocity(src.getLinearVelocity());
    body->setAngularVelocity(src.getAngularVelocity());
    body->setCcdMotionThreshold(src.getCcdMotionThreshold());
    body->setCcdSweptSphereRadius(src.getCcdSweptSphereRadius());
    body->setContactProcessingThreshold(src.getContactProcessingThreshold());
    body->setInterpolationWorldTransform(src.getInterpolationWorldTransform());
    const btBroadphaseProxy* proxy = src.getBroadphaseHandle();
    world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    body->setGravity(src.getGravity());  // after adding: the world would overwrite it
    body->setFlags(src.getFlags());
    body->forceActivationState(src.getActivationState());
    body->setDeactivationTime(src.getDeactivationTime());
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  bool done() const { return next == inputs.size(); }

  void Step() {
    const StepInput& in = inputs[next++];
    for (int i = 0; i < 4; ++i) {
      vehicle->applyEngineForce(in.engine[i], i);
      vehicle->setBrake(in.brake[i], i);
      vehicle->setSteeringValue(in.steer[i], i);
    }
    chassis->applyCentralForce(in.force);
    chassis->applyTorque(in.torque);
    chassis->activate();  // as the game's car does while it is driven
    for (const BodyChange& c : in.changes) {
      btRigidBody* b = twin.at(c.body);
      b->setLinearFactor(c.linearFactor);
      b->setAngularFactor(c.angularFactor);
      b->setCollisionFlags(c.flags);
      if (b->isKinematicObject()) b->setWorldTransform(c.pose);
      b->forceActivationState(c.activation);
      if (c.activation != ISLAND_SLEEPING) b->activate(true);
    }
    world.stepSimulation(kStep, 0, kStep);
  }

  ~BareWorld() {
    world.removeAction(vehicle.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

// Two seconds of the game's driving per clone.
constexpr int kStretchSteps = 120;

void BM_PhysicsStep_OurLayer(benchmark::State& state) {
  Level level(2);
  for (auto _ : state) level.physics->PhysicsStep(kStep);
  state.counters["bodies"] = static_cast<double>(level.physics->world().BulletWorld().getNumCollisionObjects());
  state.counters["car_kmh"] = VehicleController::current->speedKmh();
}
BENCHMARK(BM_PhysicsStep_OurLayer)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
  Level level(2);
  std::unique_ptr<BareWorld> bare;
  double drift = 0;  // how far the bare car ended from the game's, summed over stretches
  int stretches = 0;
  for (auto _ : state) {
    if (!bare || bare->done()) {
      state.PauseTiming();
      if (bare) {
        const btVector3 game = level.physics->world().BulletVehicle(VehicleController::current->id())
                                   ->getRigidBody()->getWorldTransform().getOrigin();
        drift += (bare->chassis->getWorldTransform().getOrigin() - game).length();
        ++stretches;
      }
      bare.reset();
      bare = std::make_unique<BareWorld>(*level.physics, VehicleController::current->id(), kStretchSteps);
      state.ResumeTiming();
    }
    bare->Step();
  }
  state.counters["bodies"] = bare->world.getNumCollisionObjects();
  state.counters["props"] = bare->props;
  state.counters["car_kmh"] = std::fabs(bare->vehicle->getCurrentSpeedKmHour());
  state.counters["drift_m"] = stretches ? drift / stretches : 0;
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

// Whole frames: every component, the sequences and the physics; p99 over the run. Parking (arg 0)
// and stunt (arg 1) play the busiest level's recorded drive (BusiestLevel.h: start, the course or
// the way to the bay, the complete panel) and load the level again, untimed, when the drive is
// over; free drive (arg 2) circles the open ground.
void BM_LevelFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const bench::LevelPick pick = mode < 2 ? bench::BusiestLevel(mode) : bench::LevelPick{};
  Level level(mode, mode == 2, pick.level);
  std::optional<TrackPlayer> drive;
  const std::string trackName = (mode == 0 ? "parking-" : "stunt-") + std::to_string(pick.level) + ".json";
  auto startDrive = [&] {
    std::string error;
    auto track = ReadTrack(std::filesystem::path(CURB_BENCH_ASSETS) / "tracks" / trackName, error);
    if (!track) return false;
    drive.emplace(std::move(*track));
    return true;
  };
  if (mode < 2 && !startDrive()) {
    state.SkipWithError(("the drive " + trackName + " cannot be read").c_str());
    return;
  }
  state.SetLabel(mode < 2 ? trackName : "free-drive circle");
  std::vector<double> times;
  long frame = 1;  // the level has run its first frame
  double topKmh = 0;
  int drives = 0, completed = 0;
  // A completed level unlocks the next (the complete panel may sit behind an ad by then).
  const std::string unlock = (mode == 0 ? "LevelUnLock" : "StuntLevelUnLock") + std::to_string(pick.level + 1);
  auto complete = [&] { return level.engine.prefs().GetInt(unlock) == 1; };
  for (auto _ : state) {
    if (drive && frame > drive->lastFrame() + 60) {
      state.PauseTiming();
      ++drives;
      completed += complete();
      // A completed level moves the saved level on: the next drive plays the same one again.
      level.engine.prefs().SetInt(bench::LevelPref(mode), pick.level);
      level.engine.prefs().SetInt(unlock, 0);
      level.engine.LoadSceneNow("FreeWorldScene");
      level.engine.RunFrame(kStep);
      startDrive();
      frame = 1;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (drive) drive->BeforeFrame(level.engine, frame);
    level.engine.RunFrame(kStep);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
    if (level.engine.timeScale() == 0) level.engine.SetTimeScale(1);
    if (VehicleController::current) topKmh = std::max(topKmh, double(VehicleController::current->speedKmh()));
  }
  std::sort(times.begin(), times.end());
  state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["top_kmh"] = topKmh;
  if (mode < 2) {
    state.counters["drives"] = drives;
    state.counters["completed"] = completed;  // of the drives played to their end
    state.counters["level"] = pick.level;
    state.counters["bodies"] = pick.bodies;
  }
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curb
