// Sleeping props: what 500 of them cost per headless frame while frozen and seen, frozen and unseen,
// and when the camera sweeps across all of them at once.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRuntime.h"
#include "game/UnfreezeManager.h"
#include "game/UnfreezeOnCollision.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {
namespace {

// Times headless engine frames over a grid of crates and, as a baseline, over an engine given no
// objects. Each crate benchmark builds its own PropField, whose constructor creates the objects
// and runs one frame before timing starts. SeeAll then puts the crates in the seen or unseen
// state, once before the loop for the steady cases and twice per iteration for the sweep.
constexpr int kProps = 500;

struct PropField {
  // Must stay declared before engine, whose initialiser reads through it; engine is only a
  // borrowed pointer into this runtime.
  std::unique_ptr<Runtime> runtime;
  Engine* engine;
  UnfreezeManager* manager = nullptr;

  PropField() : runtime(Runtime::Create(bench::BenchRuntime({.physics = true}))), engine(&runtime->engine()) {
    Log::SetStderr(false);
    const ComponentRegistry& reg = ComponentRegistry::Global();
    GameObject* floor = engine->CreateObject("Floor");
    floor->SetPosition({0, -0.5f, 0});
    static_cast<BoxCollider*>(floor->AddComponent(std::make_unique<BoxCollider>(), reg.Find<BoxCollider>()))->size = {
        400, 1, 400};
    GameObject* group = engine->CreateObject("Props");
    manager = static_cast<UnfreezeManager*>(
        group->AddComponent(std::make_unique<UnfreezeManager>(), reg.Find<UnfreezeManager>()));
    for (int i = 0; i < kProps; ++i) {
      GameObject* o = engine->CreateObject("Crate", group);
      // Hidden while its four components go on, so the crate is first shown complete.
      o->SetShown(false);
      // 25 crates to a row, 3 apart: i = 0 lands at x -36, z -30, and i = 499 (column 24, row 19)
      // at x 36, z 27.
      o->SetPosition({(i % 25) * 3.0f - 36.0f, 0.45f, (i / 25) * 3.0f - 30.0f});
      o->AddComponent(std::make_unique<RigidBody>(), reg.Find<RigidBody>());
      o->AddComponent(std::make_unique<BoxCollider>(), reg.Find<BoxCollider>());
      o->AddComponent(std::make_unique<MeshRenderer>(), reg.Find<MeshRenderer>());
      o->AddComponent(std::make_unique<UnfreezeOnCollision>(), reg.Find<UnfreezeOnCollision>());
      o->SetShown(true);
    }
    manager->PopulateList();
    engine->RunFrame(1.0 / 60);
  }
  // Calls the visibility callbacks directly on the props in the manager's list, so no camera has
  // to move.
  void SeeAll(bool seen) {
    for (UnfreezeOnCollision* p : manager->UnfreezeRigidbodies) {
      if (seen) {
        p->OnBecameVisible();
      } else {
        p->OnBecameInvisible();
      }
    }
  }
};

void BM_PropsFrozenSeen(benchmark::State& state) {
  PropField f;
  f.SeeAll(true);
  for (auto _ : state) f.engine->RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kProps);
}
BENCHMARK(BM_PropsFrozenSeen)->Unit(benchmark::kMicrosecond);

void BM_PropsFrozenUnseen(benchmark::State& state) {
  PropField f;
  f.SeeAll(false);
  for (auto _ : state) f.engine->RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kProps);
}
BENCHMARK(BM_PropsFrozenUnseen)->Unit(benchmark::kMicrosecond);

// Every prop leaves and re-enters the view: two visibility changes each, then a frame.
void BM_PropsVisibilitySweep(benchmark::State& state) {
  PropField f;
  for (auto _ : state) {
    f.SeeAll(false);
    f.SeeAll(true);
    f.engine->RunFrame(1.0 / 60);
  }
  // Counts visibility changes rather than props: 500 crates times 2 makes 1,000 items per
  // iteration.
  state.SetItemsProcessed(state.iterations() * kProps * 2);
}
BENCHMARK(BM_PropsVisibilitySweep)->Unit(benchmark::kMicrosecond);

// The same field without props: the floor and the engine alone.
void BM_PropsNone(benchmark::State& state) {
  Log::SetStderr(false);
  auto runtime = Runtime::Create(bench::BenchRuntime({.physics = true}));
  Engine& engine = runtime->engine();
  // Runs the first frame untimed, as PropField's constructor does, so the baseline compares with
  // the crate benchmarks.
  engine.RunFrame(1.0 / 60);
  for (auto _ : state) engine.RunFrame(1.0 / 60);
}
BENCHMARK(BM_PropsNone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curb
