// The world's life, its step and the events collected after it. Bodies: PhysicsWorldBodies.cpp;
// vehicles: PhysicsWorldVehicles.cpp.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <LinearMath/btTransformUtil.h>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/RayCaster.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/SurfaceContact.h"
#include "platform/physics/WorldImpl.h"

namespace curb::physics {
namespace {

// Solid pairs closer than this count as touching; Bullet keeps manifold points up to a few
// centimetres apart, which would make contacts end late.
constexpr float kTouchDistance = 0.01f;

// Trigger overlaps are tested exactly after the step, so the step's narrowphase skips them.
void SkipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  // Bullet keeps the btCollisionObject of each broadphase proxy in m_clientObject, which is what
  // makes this cast valid.
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // One trigger side is enough to drop the pair from the narrowphase. The pair itself stays in the
  // broadphase cache, and CollectTriggerPairs walks that cache after the step.
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Collects the answer of one contactPairTest. Bullet also reports points that are merely near,
// with a positive distance, so only a distance of 0 or less (touching or sunk in) sets the flag.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() <= 0.0f) touching = true;
    return 0;
  }
  bool touching = false;
};

}  // namespace

// --- Life ------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // The world keeps pointers to these four members, so they must outlive it; the destructor
  // therefore resets the world explicitly.
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(btVector3(0, -9.81f, 0));
  // Only moving bodies need new bounds each step; teleports update their own.
  world->setForceUpdateAllAabbs(false);
  world->getSolverInfo().m_numIterations = 10;
  // This hook filters the step's own pairs only. contactPairTest runs its collision algorithm
  // directly, without the near callback, so trigger tests still get their result.
  dispatcher.setNearCallback(SkipTriggerPairs);
  InstallInternalEdgeCallback();
  InstallSurfaceContacts();
}

PhysicsWorld::Impl::~Impl() {
  // Teardown order matters: cars go while the world and their chassis bodies still exist, then the
  // enabled bodies leave the world (disabled ones are already out), and the world goes last.
  vehicles.ForEach([](uint32_t, VehicleRecord& v) { v.car.reset(); });
  bodies.ForEach([this](uint32_t, BodyRecord& rec) {
    if (rec.enabled) world->removeRigidBody(rec.body.get());
  });
  world.reset();
}

// Gate for the body calls that take an id: index and generation must both match a live slot.
// `call` serves only the log text. Null tells the caller to do nothing or return its neutral
// value.
BodyRecord* PhysicsWorld::Impl::Find(BodyId id, std::string_view call) const {
  BodyRecord* rec = bodies.Get(id.index, id.generation);
  if (!rec)
    Log::Warning("physics: " + std::string(call) + " on a " + (id.IsNull() ? "null" : "stale") + " body id (" +
                 std::to_string(id.index) + ":" + std::to_string(id.generation) + "); ignored");
  return rec;
}

VehicleRecord* PhysicsWorld::Impl::Find(VehicleId id, std::string_view call) const {
  VehicleRecord* rec = vehicles.Get(id.index, id.generation);
  if (!rec)
    Log::Warning("physics: " + std::string(call) + " on a " + (id.IsNull() ? "null" : "stale") +
                 " vehicle id (" + std::to_string(id.index) + ":" + std::to_string(id.generation) + "); ignored");
  return rec;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// --- Step --------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::BeginStep() {
  // Clearing before the swap leaves pendingEnds empty for the coming step. Ends queued by
  // RemoveFromWorld since the last step thus come first, and CollectEvents adds the new events
  // behind them.
  events.clear();
  events.swap(pendingEnds);
  const float dt = kFixedStep;
  bodies.ForEach([dt](uint32_t, BodyRecord& rec) {
    // A static body moves only by teleport, which sets its previous transform itself.
    if (!rec.enabled || rec.IsStatic()) return;
    btRigidBody& body = *rec.body;
    // This start pose serves twice: GetRenderPose blends from it, and CollectSweptTriggers uses it
    // as the start of the travelled segment. It is saved even for a kinematic body at rest, so
    // that body stops blending once it stops.
    rec.previous = body.getWorldTransform();
    if (rec.kinematic) {
      // Bullet derives a kinematic body's velocity from the move between steps, so move it here.
      if (rec.kinematicLinear == glm::vec3(0.0f) && rec.kinematicAngular == glm::vec3(0.0f)) return;
      btTransform next;
      // At 3 m/s along x, one step of 1/60 s moves the body 0.05 m.
      btTransformUtil::integrateTransform(rec.previous, ToBt(rec.kinematicLinear), ToBt(rec.kinematicAngular), dt,
                                          next);
      body.setWorldTransform(next);
    } else if (rec.IsDynamic() && body.isActive()) {
      // Dividing, instead of subtracting drag * dt, means a huge drag brings the speed near 0 but
      // cannot reverse it. With drag 10 the divisor is 1 + 10/60 = 1.167, so about 86% of the
      // speed is left after one step.
      if (rec.linearDrag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rec.linearDrag * dt));
      if (rec.angularDrag > 0.0f)
        body.setAngularVelocity(body.getAngularVelocity() / (1.0f + rec.angularDrag * dt));
    }
  });
}

void PhysicsWorld::Step() {
  Impl& w = *impl_;
  w.BeginStep();
  // Chassis are ordinary body records, so BeginStep has already saved their start pose and applied
  // their drag when the cars run.
  w.vehicles.ForEach([](uint32_t, VehicleRecord& v) { v.car->PreStep(kFixedStep); });
  // maxSubSteps 0: exactly one step of the given length, no clock of Bullet's own.
  w.world->stepSimulation(kFixedStep, 0, kFixedStep);
  w.vehicles.ForEach([](uint32_t, VehicleRecord& v) { v.car->PostStep(kFixedStep); });
  w.CollectEvents();
  ++w.stepCount;
}

const std::vector<PhysicsEvent>& PhysicsWorld::Events() const { return impl_->events; }
uint64_t PhysicsWorld::StepCount() const { return impl_->stepCount; }

// --- Events ------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::AddPair(const btCollisionObject* a, const btCollisionObject* b, bool trigger) {
  const BodyRecord* ra = &RecordOf(a);
  const BodyRecord* rb = &RecordOf(b);
  BodyId ia = IdOf(a), ib = IdOf(b);
  // A trigger goes first, otherwise the lower index. Solid 3 with trigger 7 becomes (7, 3); two
  // triggers 7 and 3 become (3, 7). The same two bodies thus give the same pair whichever way
  // round Bullet lists them.
  const bool swap = trigger ? (!ra->trigger || (rb->trigger && ib.index < ia.index)) : ib.index < ia.index;
  // The records swap along with the ids, so each user data value stays with its own body.
  if (swap) {
    std::swap(ra, rb);
    std::swap(ia, ib);
  }
  found.push_back({ia, ib, ra->userData, rb->userData, trigger});
}

void PhysicsWorld::Impl::CollectContactPairs() {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      // One point within the limit is enough, and the break keeps a box resting on four points
      // from being added four times. A manifold whose points are all 0.015 m apart adds nothing.
      if (m->getContactPoint(j).getDistance() <= kTouchDistance) {
        AddPair(m->getBody0(), m->getBody1(), false);
        break;
      }
    }
  }
}

// Exact shapes at the poses after the step: bounding boxes would begin early and end late, and the
// step's own manifolds describe the poses before it.
void PhysicsWorld::Impl::CollectTriggerPairs() {
  btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    // Two solids are covered by CollectContactPairs, so only pairs with at least one trigger go on
    // to the exact test.
    if (a->hasContactResponse() && b->hasContactResponse()) continue;
    OverlapTest test;
    // The flag is raised for this one query and lowered right after, so the next step's
    // narrowphase does not run with it set.
    dispatcher.overlapQuery = true;
    world->contactPairTest(a, b, test);
    dispatcher.overlapQuery = false;
    if (test.touching) AddPair(a, b, true);
  }
}

// A body that moved more than half its thickness in one step may have jumped a thin trigger; the
// segment its centre travelled catches that.
void PhysicsWorld::Impl::CollectSweptTriggers() {
  bodies.ForEach([this](uint32_t, BodyRecord& rec) {
    if (!rec.enabled || !rec.collisions || rec.IsStatic() || !rec.body->isActive()) return;
    const btVector3 from = rec.previous.getOrigin();
    const btVector3 to = rec.body->getWorldTransform().getOrigin();
    btVector3 lo, hi;
    rec.body->getAabb(lo, hi);
    const btVector3 size = hi - lo;
    // The smallest side of the world-aligned bounds stands for the thickness. With a smallest side
    // of 0.4 m the limit is 0.2 m per step, so the body is swept only above 12 m/s.
    const float half = 0.5f * std::min({size.x(), size.y(), size.z()});
    if ((to - from).length2() <= half * half) return;
    const btBroadphaseProxy* proxy = rec.body->getBroadphaseHandle();
    swept.clear();
    // The body's own mask is cut down to its trigger bits, so the ray respects the body's filter
    // and passes by solids.
    CastRayAll(*world, from, to, {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask & filter::kTriggers, rec.body.get()},
               swept);
    // A fast body that ends inside a trigger may already have been added by CollectTriggerPairs,
    // so `found` can hold the same pair twice when the tracker receives it.
    for (int i = 0; i < swept.size(); ++i) AddPair(swept[i], rec.body.get(), true);
  });
}

void PhysicsWorld::Impl::CollectEvents() {
  // Bullet integrates poses after its own collision pass, so bounds and overlapping pairs are one
  // move behind here. Both calls, in this order, must run before CollectTriggerPairs reads the
  // pair cache.
  world->updateAabbs();
  world->computeOverlappingPairs();
  found.clear();
  CollectContactPairs();
  CollectTriggerPairs();
  CollectSweptTriggers();
  tracker.Update(found, events);
}

// --- World settings ----------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    Log::Warning("physics: SetGravity with a non-finite vector; ignored");
    return;
  }
  // Bodies without gravity carry BT_DISABLE_WORLD_GRAVITY from ApplyMotionType, so Bullet leaves
  // them at zero when this value changes.
  impl_->world->setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl_->world->getGravity()); }

void PhysicsWorld::SetSolverIterations(int iterations) {
  // Unlike a bad gravity vector, a bad count is brought into range and used: 0 becomes 1 and 250
  // becomes 100.
  if (iterations < 1 || iterations > 100) {
    Log::Warning("physics: solver iterations " + std::to_string(iterations) + " outside 1..100; clamped");
    iterations = std::clamp(iterations, 1, 100);
  }
  impl_->world->getSolverInfo().m_numIterations = iterations;
}

int PhysicsWorld::GetSolverIterations() const { return impl_->world->getSolverInfo().m_numIterations; }

// --- Queries -----------------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 from, glm::vec3 to, bool hitTriggers) const {
  const btVector3 a = ToBt(from), b = ToBt(to);
  // The squared length tests three components at once, since one NaN or infinity spoils the sum.
  // Coordinates so large that their square overflows a float are turned away too.
  if (!std::isfinite(a.length2()) || !std::isfinite(b.length2())) {
    Log::Warning("physics: Raycast with a non-finite end point; no hit");
    return std::nullopt;
  }
  RayResult ray;
  // The ray travels in the group of a dynamic solid; `hitTriggers` only widens its mask from the
  // solids to everything.
  const int mask = hitTriggers ? filter::kAll : filter::kSolids;
  if (!CastRay(*impl_->world, a, b, {filter::kDynamicSolid, mask, nullptr}, ray)) return std::nullopt;
  RayHit hit;
  hit.body = impl_->IdOf(ray.object);
  // The point is rebuilt from the fraction: on a ray from x = 0 to x = 10, fraction 0.25 gives x =
  // 2.5.
  hit.point = ToGlm(a.lerp(b, ray.fraction));
  hit.normal = ToGlm(ray.normal);
  hit.fraction = ray.fraction;
  hit.userData = impl_->RecordOf(ray.object).userData;
  return hit;
}

}  // namespace curb::physics
