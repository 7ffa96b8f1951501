// Body calls of PhysicsWorld: creation, pose, motion, properties and sleep.

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/WorldImpl.h"

namespace curb::physics {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool UsableRotation(glm::quat q) {
  // The limit of 0.5 rejects zero and nearly zero quaternions, so the callers can normalize
  // without dividing by zero. Slightly unnormalized input passes, and a NaN component makes the
  // length non-finite and fails.
  const float len = glm::length(q);
  return std::isfinite(len) && len > 0.5f;
}

float CheckedDrag(float drag, const char* what) {
  // A negative drag would speed the body up in BeginStep, and -60 would make its divisor 1 - 60/60
  // = 0. NaN fails the finite test.
  if (std::isfinite(drag) && drag >= 0.0f) return drag;
  Log::Warning(std::string("physics: ") + what + " " + std::to_string(drag) + " must be >= 0; using 0");
  return 0.0f;
}

// Gives 0 for a frozen axis and 1 for a free one. The result serves both as Bullet's linear or
// angular factor and as a plain multiplier that strips locked axes from a velocity.
btVector3 Factor(AxisLock lock) { return {lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f}; }

// The rigid body sits at the centre of mass; the caller sees the body frame.
btTransform CenterOfMassTransform(const BodyRecord& rec, const Pose& pose) {
  // The rotation is shared and only the origin shifts, by the rotated offset. With centre of mass
  // (0, -0.5, 0), an unrotated frame at y = 2 puts the rigid body at y = 1.5.
  btTransform frame = ToBt(pose);
  return btTransform(frame.getRotation(), frame * rec.centerOfMass);
}

// Inverse of CenterOfMassTransform: it subtracts the rotated offset again, so 1.5 - (-0.5) gives
// back y = 2. A pose handed to the caller must pass through here, or it is off by the centre of
// mass.
Pose BodyFrame(const BodyRecord& rec, const btTransform& com) {
  return {ToGlm(com.getOrigin() - com.getBasis() * rec.centerOfMass), ToGlm(com.getRotation())};
}

Pose Blend(const Pose& a, const Pose& b, float alpha) {
  return {glm::mix(a.position, b.position, alpha), glm::slerp(a.rotation, b.rotation, alpha)};
}

}  // namespace

// --- Plumbing ----------------------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplySleep(BodyRecord& rec) {
  // Sets the activation state that fits the motion type. forceActivationState is needed because
  // Bullet's setActivationState refuses to leave DISABLE_DEACTIVATION. A dynamic body always comes
  // out awake, so calls that end here wake it as a side effect.
  btRigidBody& body = *rec.body;
  if (rec.kinematic)
    body.forceActivationState(DISABLE_DEACTIVATION);
  else if (rec.IsStatic())
    body.forceActivationState(ISLAND_SLEEPING);
  else
    body.forceActivationState(rec.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  // The rest timer starts over, so a body that may sleep must stay slow for the full time again.
  body.setDeactivationTime(0);
}

void PhysicsWorld::Impl::ApplyMotionType(BodyRecord& rec) {
  btRigidBody& body = *rec.body;
  // Only the three bits decided here are cleared; others, such as the custom material flag that
  // CreateBody gives mesh bodies, survive.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rec.IsDynamic()) {
    // Inertia grows in proportion to mass, so the stored value per kilogram is enough: going from
    // 500 to 1000 kg doubles it without touching the shape.
    body.setMassProps(rec.mass, rec.inertiaPerKg * rec.mass);
  } else {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= rec.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  }
  // Must follow setMassProps, which changes the static flag itself: mass 0 sets it. Writing the
  // prepared flags afterwards keeps a kinematic body from being marked static as well.
  body.setCollisionFlags(flags);
  // setMassProps stores only the local inertia; this brings the world-space tensor in line with it
  // at the current rotation.
  body.updateInertiaTensor();
  body.setLinearFactor(Factor(rec.lockPosition));
  body.setAngularFactor(Factor(rec.lockRotation));
  // Gravity comes after the mass because Bullet stores it as a force, acceleration times mass. The
  // flag matters as well as the value: addRigidBody gives world gravity to a dynamic body that
  // lacks it, so a body without gravity would regain it on the next insertion.
  if (rec.IsDynamic() && rec.gravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world->getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Drops what is left of dynamic motion, so the old speed does not come back if the body is made
  // dynamic again later.
  if (!rec.IsDynamic()) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // The step start skips static bodies, so one that stops here must not keep blending from before.
  if (rec.IsStatic()) rec.previous = body.getWorldTransform();
  ApplySleep(rec);
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& rec) {
  // Group and mask are worked out from the record at the moment of insertion. A later change of
  // static, kinematic, trigger or collision state therefore takes effect only by removing and
  // adding the body again, which is what Reinsert does.
  const filter::Filter f = filter::For(rec.IsStatic(), rec.kinematic, rec.trigger, rec.collisions);
  world->addRigidBody(rec.body.get(), f.group, f.mask);
}

void PhysicsWorld::Impl::RemoveFromWorld(uint32_t index, BodyRecord& rec) {
  // The ends wait in pendingEnds because the list returned by Events() must stay unchanged until
  // the next Step(), which puts them at its head. Callers use this only on enabled bodies, as a
  // disabled one has already left the world.
  tracker.EndPairsOf(index, pendingEnds);
  world->removeRigidBody(rec.body.get());
}

void PhysicsWorld::Impl::Reinsert(uint32_t index, BodyRecord& rec) {
  // Removal comes before the change because Bullet sorts bodies into its non-static list when they
  // are added, judged by their flags at that time. A disabled body only gets its new motion type
  // here; its filter is worked out when SetEnabled adds it.
  if (rec.enabled) RemoveFromWorld(index, rec);
  ApplyMotionType(rec);
  if (rec.enabled) AddToWorld(rec);
}

void PhysicsWorld::Impl::Teleport(BodyRecord& rec, const btTransform& com) {
  btRigidBody& body = *rec.body;
  // All three poses must agree. Bullet derives a kinematic body's velocity from the gap between
  // its interpolation pose and its current one, so a stale one would read as a violent push; a
  // stale `previous` would make GetRenderPose draw the body sliding across the jump.
  body.setWorldTransform(com);
  body.setInterpolationWorldTransform(com);
  rec.previous = com;
  // The world refreshes bounds by itself only for active bodies, so a resting or static one would
  // keep its old box. A disabled body has no broadphase proxy to update.
  if (rec.enabled) world->updateSingleAabb(&body);
  if (rec.IsDynamic()) body.activate(true);
  // A negative `vehicle` means the body is no chassis. For a chassis the car must restart its own
  // blending too.
  if (rec.vehicle >= 0) vehicles.AtIndex(static_cast<uint32_t>(rec.vehicle))->car->ResetInterpolation();
}

// --- Life --------------------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  Impl& w = *impl_;
  auto rec = std::make_unique<BodyRecord>();
  Pose pose = def.pose;
  if (!Finite(pose.position)) {
    Log::Warning("physics: CreateBody with a non-finite position; placed at the origin");
    pose.position = glm::vec3(0.0f);
  }
  // An unusable rotation becomes the identity without a log line, unlike a bad position or mass.
  pose.rotation = UsableRotation(pose.rotation) ? glm::normalize(pose.rotation) : glm::quat(1, 0, 0, 0);
  float mass = def.mass;
  if (!std::isfinite(mass) || mass < 0.0f) {
    Log::Warning("physics: CreateBody with mass " + std::to_string(mass) + "; made static");
    mass = 0.0f;
  }
  rec->centerOfMass = Finite(def.centerOfMass) ? ToBt(def.centerOfMass) : btVector3(0, 0, 0);
  // Must run before the checks below: `meshOnly` and the shape handed to the rigid body are read
  // from the record it is given.
  BuildShapes(def.shapes, *rec);
  rec->mass = mass;
  rec->kinematic = def.kinematic;
  if (rec->meshOnly && (mass > 0.0f || def.kinematic)) {
    Log::Warning("physics: a triangle mesh body must be static; mass and kinematic flag ignored");
    rec->mass = 0.0f;
    rec->kinematic = false;
  }
  rec->trigger = def.trigger;
  rec->enabled = def.enabled;
  rec->collisions = def.collisions;
  rec->gravity = def.gravity;
  rec->interpolate = def.interpolate;
  rec->canSleep = def.canSleep;
  rec->linearDrag = CheckedDrag(def.linearDrag, "linear drag");
  rec->angularDrag = CheckedDrag(def.angularDrag, "angular drag");
  rec->lockPosition = def.lockPosition;
  rec->lockRotation = def.lockRotation;
  rec->userData = def.userData;
  rec->surface = def.surface;

  // The body is built with mass 0 and no inertia; ApplyMotionType below sets the real values, so
  // that rule lives in one place.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rec->shape.get(), btVector3(0, 0, 0));
  info.m_startWorldTransform = CenterOfMassTransform(*rec, pose);
  // Non-finite values fall back to 0.6 and 0, and finite ones are limited: friction -1 becomes 0,
  // restitution 1.5 becomes 1. Friction has no upper limit.
  info.m_friction = std::isfinite(def.friction) ? std::max(def.friction, 0.0f) : 0.6f;
  info.m_restitution = std::isfinite(def.restitution) ? std::clamp(def.restitution, 0.0f, 1.0f) : 0.0f;
  info.m_linearSleepingThreshold = def.sleepLinearSpeed;
  info.m_angularSleepingThreshold = def.sleepAngularSpeed;
  rec->body = std::make_unique<btRigidBody>(info);
  // Bullet calls its global contact-added callback only for contacts where a body has this flag.
  // ApplyMotionType keeps the bit.
  if (rec->meshOnly)
    rec->body->setCollisionFlags(rec->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  w.ApplyMotionType(*rec);
  // Without this, the first GetRenderPose before any step would blend from a pose the body never
  // had.
  rec->previous = rec->body->getWorldTransform();

  // The reference stays good after the move below, since moving the unique_ptr changes the owner
  // and not the record's address.
  BodyRecord& r = *rec;
  const auto handle = w.bodies.Add(std::move(rec));
  // These links lead from a Bullet object back to its slot and record. They are set before the
  // body enters the world, where a contact or ray can first meet it.
  r.body->setUserIndex(static_cast<int>(handle.index));
  r.body->setUserPointer(&r);
  if (r.enabled) w.AddToWorld(r);
  const BodyId id{handle.index, handle.generation};
  // Going through the setters applies the finite check, the axis locks and the split between
  // kinematic and dynamic. The zero test spares static bodies the warning those setters log.
  if (def.linearVelocity != glm::vec3(0.0f)) SetLinearVelocity(id, def.linearVelocity);
  if (def.angularVelocity != glm::vec3(0.0f)) SetAngularVelocity(id, def.angularVelocity);
  return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
  BodyRecord* rec = impl_->Find(id, "DestroyBody");
  if (!rec) return;
  // The car still refers to its chassis, so the body may only go together with it.
  if (rec->vehicle >= 0) {
    Log::Warning("physics: DestroyBody on a vehicle chassis; use DestroyVehicle. Ignored");
    return;
  }
  // The body leaves the world before its record is freed, while Bullet and the pair tracker still
  // refer to it. A disabled body is skipped because it was removed earlier.
  if (rec->enabled) impl_->RemoveFromWorld(id.index, *rec);
  impl_->bodies.Remove(id.index);
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->bodies.Get(id.index, id.generation) != nullptr; }
int PhysicsWorld::BodyCount() const { return impl_->bodies.Count(); }

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  BodyRecord* rec = impl_->Find(id, "SetEnabled");
  // Returning when nothing changes also keeps a body from being added to or removed from the
  // Bullet world twice.
  if (!rec || rec->enabled == enabled) return;
  if (enabled) {
    // The flag goes up before Teleport, which refreshes bounds only for enabled bodies.
    // Teleporting to the body's own pose moves nothing; it restarts blending and wakes a dynamic
    // body.
    rec->enabled = true;
    impl_->AddToWorld(*rec);
    impl_->Teleport(*rec, rec->body->getWorldTransform());
  } else {
    impl_->RemoveFromWorld(id.index, *rec);
    rec->enabled = false;
  }
  if (rec->vehicle >= 0) impl_->vehicles.AtIndex(static_cast<uint32_t>(rec->vehicle))->car->SetInWorld(enabled);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "IsEnabled");
  return rec && rec->enabled;
}

// --- Pose and motion ---------------------------------------------------------------------------------

Pose PhysicsWorld::GetPose(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetPose");
  return rec ? BodyFrame(*rec, rec->body->getWorldTransform()) : Pose{};
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
  BodyRecord* rec = impl_->Find(id, "SetPose");
  if (!rec) return;
  // Checked before normalize below, which would turn a zero rotation into NaN and put that into
  // the world.
  if (!Finite(pose.position) || !UsableRotation(pose.rotation)) {
    Log::Warning("physics: SetPose with a non-finite position or a zero rotation; ignored");
    return;
  }
  impl_->Teleport(*rec, CenterOfMassTransform(*rec, {pose.position, glm::normalize(pose.rotation)}));
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const { return GetPose(id).position; }
glm::quat PhysicsWorld::GetRotation(BodyId id) const { return GetPose(id).rotation; }

void PhysicsWorld::SetPosition(BodyId id, glm::vec3 position) {
  // Tested first so that a bad id logs once and under this call's name; otherwise GetRotation
  // would log it as GetPose, followed by a second warning from SetPose. Find is called here just
  // for its log line.
  if (!IsValid(id)) {
    impl_->Find(id, "SetPosition");
    return;
  }
  SetPose(id, {position, GetRotation(id)});
}

void PhysicsWorld::SetRotation(BodyId id, glm::quat rotation) {
  if (!IsValid(id)) {
    impl_->Find(id, "SetRotation");
    return;
  }
  SetPose(id, {GetPosition(id), rotation});
}

Pose PhysicsWorld::GetRenderPose(BodyId id, float alpha) const {
  const BodyRecord* rec = impl_->Find(id, "GetRenderPose");
  if (!rec) return {};
  const Pose now = BodyFrame(*rec, rec->body->getWorldTransform());
  if (!rec->interpolate || !std::isfinite(alpha)) return now;
  // Both ends are turned into body frames before blending, since `previous` holds the centre of
  // mass. Alpha 0.25 between x = 1 and x = 2 gives 1.25; values outside 0..1 are clamped, and a
  // NaN alpha has already returned the current pose.
  return Blend(BodyFrame(*rec, rec->previous), now, std::clamp(alpha, 0.0f, 1.0f));
}

glm::vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetLinearVelocity");
  if (!rec) return glm::vec3(0.0f);
  // For a kinematic body the record holds the commanded velocity, while Bullet's own value is
  // derived from past movement. Reading the record returns what was set, even before the next
  // step.
  return rec->kinematic ? rec->kinematicLinear : ToGlm(rec->body->getLinearVelocity());
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetAngularVelocity");
  if (!rec) return glm::vec3(0.0f);
  return rec->kinematic ? rec->kinematicAngular : ToGlm(rec->body->getAngularVelocity());
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  BodyRecord* rec = impl_->Find(id, "SetLinearVelocity");
  if (!rec) return;
  if (!Finite(velocity)) {
    Log::Warning("physics: SetLinearVelocity with a non-finite vector; ignored");
    return;
  }
  // With y locked, (3, 2, 1) becomes (3, 0, 1). Kinematic bodies depend on this, because BeginStep
  // moves them by the stored velocity and never consults Bullet's axis factors.
  const glm::vec3 locked = velocity * ToGlm(Factor(rec->lockPosition));
  if (rec->kinematic) {
    rec->kinematicLinear = locked;
  } else if (rec->IsDynamic()) {
    rec->body->setLinearVelocity(ToBt(locked));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would not move.
    rec->body->activate(true);
  } else {
    Log::Warning("physics: SetLinearVelocity on a static body; ignored");
  }
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
  BodyRecord* rec = impl_->Find(id, "SetAngularVelocity");
  if (!rec) return;
  if (!Finite(velocity)) {
    Log::Warning("physics: SetAngularVelocity with a non-finite vector; ignored");
    return;
  }
  // Same routing as SetLinearVelocity, but with the rotation lock, whose axes are world axes like
  // those of the velocity.
  const glm::vec3 locked = velocity * ToGlm(Factor(rec->lockRotation));
  if (rec->kinematic) {
    rec->kinematicAngular = locked;
  } else if (rec->IsDynamic()) {
    rec->body->setAngularVelocity(ToBt(locked));
    rec->body->activate(true);
  } else {
    Log::Warning("physics: SetAngularVelocity on a static body; ignored");
  }
}

void PhysicsWorld::ApplyForce(BodyId id, glm::vec3 force) {
  BodyRecord* rec = impl_->Find(id, "ApplyForce");
  // Static and kinematic bodies are passed over without a warning, unlike in the velocity setters.
  if (!rec || !rec->IsDynamic()) return;
  if (!Finite(force)) {
    Log::Warning("physics: ApplyForce with a non-finite vector; ignored");
    return;
  }
  // Forces add up until the step uses them and Bullet clears them: two calls of 100 N before one
  // Step() act as 200 N. A lasting push must be applied again before each step.
  rec->body->applyCentralForce(ToBt(force));
  rec->body->activate(true);
}

void PhysicsWorld::ApplyImpulse(BodyId id, glm::vec3 impulse) {
  BodyRecord* rec = impl_->Find(id, "ApplyImpulse");
  if (!rec || !rec->IsDynamic()) return;
  if (!Finite(impulse)) {
    Log::Warning("physics: ApplyImpulse with a non-finite vector; ignored");
    return;
  }
  // Takes effect at once, without waiting for a step: 500 N·s on a free 1000 kg body adds 0.5 m/s,
  // which GetLinearVelocity returns straight away.
  rec->body->applyCentralImpulse(ToBt(impulse));
  rec->body->activate(true);
}

// --- Properties --------------------------------------------------------------------------------------

void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodyRecord* rec = impl_->Find(id, "SetMass");
  if (!rec) return;
  if (!std::isfinite(mass) || mass < 0.0f) {
    Log::Warning("physics: SetMass " + std::to_string(mass) + " is not a mass; ignored");
    return;
  }
  if (rec->meshOnly && mass > 0.0f) {
    Log::Warning("physics: SetMass on a triangle mesh body, which stays static; ignored");
    return;
  }
  // A chassis has to stay dynamic for its car to drive, so only a positive mass gets through.
  if (rec->vehicle >= 0 && mass <= 0.0f) {
    Log::Warning("physics: SetMass 0 on a vehicle chassis; ignored");
    return;
  }
  // Static state decides the collision filter, so crossing that line needs Reinsert, which ends
  // the body's pairs. A change from 50 to 80 kg only updates mass and inertia and leaves running
  // contacts alone.
  const bool wasStatic = rec->IsStatic();
  rec->mass = mass;
  if (wasStatic != rec->IsStatic())
    impl_->Reinsert(id.index, *rec);
  else
    impl_->ApplyMotionType(*rec);
}

float PhysicsWorld::GetMass(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetMass");
  return rec ? rec->mass : 0.0f;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  BodyRecord* rec = impl_->Find(id, "SetKinematic");
  if (!rec || rec->kinematic == kinematic) return;
  if (rec->meshOnly) {
    Log::Warning("physics: SetKinematic on a triangle mesh body, which stays static; ignored");
    return;
  }
  rec->kinematic = kinematic;
  // Clears the commanded velocities, so a body made kinematic again does not set off with a speed
  // from its last kinematic spell.
  rec->kinematicLinear = rec->kinematicAngular = glm::vec3(0.0f);
  impl_->Reinsert(id.index, *rec);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "IsKinematic");
  return rec && rec->kinematic;
}

void PhysicsWorld::SetTrigger(BodyId id, bool trigger) {
  BodyRecord* rec = impl_->Find(id, "SetTrigger");
  if (!rec || rec->trigger == trigger) return;
  rec->trigger = trigger;
  // The trigger state sits in both the no-response flag and the collision filter; Reinsert renews
  // the two together.
  impl_->Reinsert(id.index, *rec);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "IsTrigger");
  return rec && rec->trigger;
}

void PhysicsWorld::SetLinearDrag(BodyId id, float drag) {
  if (BodyRecord* rec = impl_->Find(id, "SetLinearDrag")) rec->linearDrag = CheckedDrag(drag, "linear drag");
}

float PhysicsWorld::GetLinearDrag(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetLinearDrag");
  return rec ? rec->linearDrag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
  if (BodyRecord* rec = impl_->Find(id, "SetAngularDrag")) rec->angularDrag = CheckedDrag(drag, "angular drag");
}

float PhysicsWorld::GetAngularDrag(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetAngularDrag");
  return rec ? rec->angularDrag : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
  BodyRecord* rec = impl_->Find(id, "SetUseGravity");
  if (!rec || rec->gravity == on) return;
  rec->gravity = on;
  // Gravity plays no part in the collision filter, so the body stays in the world and its pairs go
  // on.
  impl_->ApplyMotionType(*rec);
}

bool PhysicsWorld::GetUseGravity(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetUseGravity");
  return rec && rec->gravity;
}

void PhysicsWorld::SetPositionLock(BodyId id, AxisLock lock) {
  BodyRecord* rec = impl_->Find(id, "SetPositionLock");
  if (!rec) return;
  rec->lockPosition = lock;
  // Bullet's factor scales forces and impulses but not speed the body already has, so motion along
  // a newly locked axis must be removed here or the body would keep drifting.
  rec->body->setLinearVelocity(rec->body->getLinearVelocity() * Factor(lock));
  // A kinematic body moves by this stored value, so it needs the same cut. Unlocking later does
  // not bring the removed part back.
  rec->kinematicLinear *= ToGlm(Factor(lock));
  impl_->ApplyMotionType(*rec);
}

AxisLock PhysicsWorld::GetPositionLock(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetPositionLock");
  return rec ? rec->lockPosition : AxisLock{};
}

void PhysicsWorld::SetRotationLock(BodyId id, AxisLock lock) {
  BodyRecord* rec = impl_->Find(id, "SetRotationLock");
  if (!rec) return;
  rec->lockRotation = lock;
  // As with the position lock, existing spin about a locked axis is removed from both the Bullet
  // velocity and the kinematic one.
  rec->body->setAngularVelocity(rec->body->getAngularVelocity() * Factor(lock));
  rec->kinematicAngular *= ToGlm(Factor(lock));
  impl_->ApplyMotionType(*rec);
}

AxisLock PhysicsWorld::GetRotationLock(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetRotationLock");
  return rec ? rec->lockRotation : AxisLock{};
}

void PhysicsWorld::SetInterpolate(BodyId id, bool on) {
  if (BodyRecord* rec = impl_->Find(id, "SetInterpolate")) rec->interpolate = on;
}

bool PhysicsWorld::GetInterpolate(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetInterpolate");
  return rec && rec->interpolate;
}

void PhysicsWorld::SetCollisions(BodyId id, bool on) {
  BodyRecord* rec = impl_->Find(id, "SetCollisions");
  if (!rec || rec->collisions == on) return;
  rec->collisions = on;
  // The body remains in the Bullet world with another filter, so it keeps moving; only its pairs
  // end.
  impl_->Reinsert(id.index, *rec);
}

bool PhysicsWorld::GetCollisions(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetCollisions");
  return rec && rec->collisions;
}

void PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
  if (BodyRecord* rec = impl_->Find(id, "SetUserData")) rec->userData = userData;
}

uint64_t PhysicsWorld::GetUserData(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetUserData");
  return rec ? rec->userData : 0;
}

// --- Sleep -------------------------------------------------------------------------------------------

void PhysicsWorld::SetCanSleep(BodyId id, bool canSleep) {
  BodyRecord* rec = impl_->Find(id, "SetCanSleep");
  if (!rec || rec->canSleep == canSleep) return;
  rec->canSleep = canSleep;
  // This also wakes a sleeping dynamic body. No reinsertion is needed, as sleep plays no part in
  // the filter.
  impl_->ApplySleep(*rec);
}

bool PhysicsWorld::GetCanSleep(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "GetCanSleep");
  return rec && rec->canSleep;
}

void PhysicsWorld::SetSleepThresholds(BodyId id, float linear, float angular) {
  BodyRecord* rec = impl_->Find(id, "SetSleepThresholds");
  if (!rec) return;
  // One bad value rejects both, so the old pair of thresholds stays whole. Zero is allowed and
  // keeps the body awake, because no speed is below 0.
  if (!std::isfinite(linear) || !std::isfinite(angular) || linear < 0.0f || angular < 0.0f) {
    Log::Warning("physics: SetSleepThresholds needs speeds >= 0; ignored");
    return;
  }
  rec->body->setSleepingThresholds(linear, angular);
}

void PhysicsWorld::WakeUp(BodyId id) {
  BodyRecord* rec = impl_->Find(id, "WakeUp");
  if (rec && rec->IsDynamic()) rec->body->activate(true);
}

void PhysicsWorld::Sleep(BodyId id) {
  BodyRecord* rec = impl_->Find(id, "Sleep");
  // A body that may not sleep is held in DISABLE_DEACTIVATION; forcing it to sleep would break the
  // promise of SetCanSleep.
  if (!rec || !rec->IsDynamic() || !rec->canSleep) return;
  btRigidBody& body = *rec->body;
  // Speeds and gathered forces are cleared first, or the body would carry on with them when
  // something wakes it. A force applied earlier in the same frame is lost.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.forceActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const BodyRecord* rec = impl_->Find(id, "IsSleeping");
  // ApplySleep parks static bodies in ISLAND_SLEEPING as well, so without the IsDynamic test every
  // static body would report that it sleeps.
  return rec && rec->IsDynamic() && rec->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace curb::physics
