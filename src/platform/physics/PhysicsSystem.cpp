/*
 * Keeps scene objects and the bodies of the physics world matched. A body is built from the
 * colliders of an owner object and those below it, and gets a fresh key that serves both as its
 * user data in the world and as its index in entries_; keys_ leads from the object to that key.
 * Entries that can move are also listed by pointer in moving_. A physics step pushes moves made by
 * game code into the world, runs it, writes the new poses back to the objects and then hands the
 * events to the components of both owners.
 */
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Surface.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"

namespace curb {
namespace {

// Built-in triangle meshes for MeshCollider, in unit size.
const std::vector<glm::vec3>& MeshVertices(const std::string& mesh) {
  // Vertices 0 and 1 are the low edge at +z, 2 and 3 the bottom edge at -z, 4 and 5 the top edge
  // above them. MeshIndices refers to this order.
  static const std::vector<glm::vec3> ramp{{-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, -0.5f},
                                           {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}};
  static const std::vector<glm::vec3> plane{{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}};
  // Any name but "ramp" gives the plane; MeshIndices must choose the same way, or indices would
  // run past the four plane vertices.
  return mesh == "ramp" ? ramp : plane;
}
const std::vector<uint32_t>& MeshIndices(const std::string& mesh) {
  // Triangles wind counter-clockwise seen from outside: 0, 1, 5 on the slope has a normal toward
  // +y and +z, and both plane triangles face +y.
  static const std::vector<uint32_t> ramp{0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5};
  static const std::vector<uint32_t> plane{0, 2, 1, 1, 2, 3};
  return mesh == "ramp" ? ramp : plane;
}

// Walks depth first, the owner's own colliders before those of its children, so the order is
// stable for RefreshColliders to compare. A hidden child is left out with its whole subtree.
void CollectColliders(GameObject& o, GameObject& owner, std::vector<std::pair<GameObject*, Collider*>>& out) {
  if (&o != &owner && o.GetComponent<RigidBody>()) return;  // a body of its own
  for (auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) out.emplace_back(&o, col);
  for (GameObject* child : o.children())
    if (child->shownSelf()) CollectColliders(*child, owner, out);
}

// The colliders a body is made of: the enabled ones, or all of them when none is (the body then keeps
// its shape and touches nothing, so that it can still move and be switched back on cheaply).
std::vector<std::pair<GameObject*, Collider*>> ShapeColliders(GameObject& owner, bool& anyEnabled) {
  std::vector<std::pair<GameObject*, Collider*>> all;
  CollectColliders(owner, owner, all);
  anyEnabled = std::any_of(all.begin(), all.end(), [](auto& p) { return p.second->enabled(); });
  if (anyEnabled) std::erase_if(all, [](auto& p) { return !p.second->enabled(); });
  return all;
}

bool Collisions(GameObject& owner, bool anyEnabled) {
  auto* rb = owner.GetComponent<RigidBody>();
  return anyEnabled && (!rb || rb->detectCollisions);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<physics::PhysicsWorld>()) {
  engine_.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() { engine_.RemoveSystem(this); }

// The nearest object with a RigidBody, starting at `object` itself and going up; without one, the
// object owns its own static body.
GameObject& PhysicsSystem::BodyOwner(GameObject& object) {
  for (GameObject* o = &object; o; o = o->parent())
    if (o->GetComponent<RigidBody>()) return *o;
  return object;
}

physics::BodyId PhysicsSystem::BodyOf(const GameObject& owner) const {
  auto k = keys_.find(&owner);
  if (k == keys_.end()) return {};
  auto e = entries_.find(k->second);
  return e == entries_.end() ? physics::BodyId{} : e->second.body;
}

// Fills `used` with the colliders in shape order, which the entry keeps for RefreshColliders. `ok`
// is false when there is no shape to build from.
physics::BodyDef PhysicsSystem::MakeDef(GameObject& owner, uint64_t key, bool& ok,
                                        std::vector<const Collider*>& used) {
  physics::BodyDef def;
  def.pose = {owner.position(), owner.rotation()};
  def.userData = key;
  bool anyEnabled = false;
  const std::vector<std::pair<GameObject*, Collider*>> colliders = ShapeColliders(owner, anyEnabled);
  used.clear();
  for (auto& p : colliders) used.push_back(p.second);
  // The owner's scale is left out of this inverse on purpose: the body frame has no scale, so
  // `local` still carries it and offsets come out in world-sized units.
  const glm::mat4 ownerInv = glm::inverse(glm::translate(glm::mat4(1.0f), owner.position()) *
                                          glm::mat4_cast(owner.rotation()));
  int triggers = 0;
  for (auto [obj, col] : colliders) {
    const glm::vec3 scale = obj->WorldScale();
    const glm::mat4 local = ownerInv * obj->WorldMatrix();
    const glm::vec3 offset = glm::vec3(local * glm::vec4(col->center, 1.0f));
    const glm::quat rot = glm::normalize(glm::inverse(owner.rotation()) * obj->rotation());
    physics::ShapeDef shape;
    if (auto* box = dynamic_cast<BoxCollider*>(col)) {
      // A mirrored object has a negative scale, and extents must not be: size 2 at scale -3 gives
      // a half extent of 3.
      shape = physics::BoxShape(glm::abs(box->size * scale) * 0.5f, offset, rot);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      shape = physics::SphereShape(sphere->radius * std::max({scale.x, scale.y, scale.z}), offset);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
      float r = cap->radius * std::max(scale.x, scale.z);
      // The collider's height includes the caps, the shape's runs between their centres: height 2
      // with radius 0.5 gives 1. A capsule squashed below its own diameter is clamped to 0, which
      // leaves a sphere.
      shape = physics::CapsuleShape(r, std::max(cap->height * scale.y - 2 * r, 0.0f), offset, rot);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(col)) {
      // Mesh shapes copy their triangles at creation; bake this object's scale and place into them.
      static thread_local std::vector<glm::vec3> verts;
      verts.clear();
      for (glm::vec3 v : MeshVertices(mesh->mesh)) verts.push_back(glm::vec3(local * glm::vec4(v + col->center, 1.0f)));
      shape = physics::MeshShape(verts, MeshIndices(mesh->mesh));
      def.shapes.push_back(shape);
      // Mass 0 marks the body static, and the RigidBody block below respects it, so a mesh among
      // the shapes overrides the mass set on the RigidBody.
      def.mass = 0;
      if (col->isTrigger) ++triggers;
      continue;
    }
    if (col->isTrigger) ++triggers;
    def.shapes.push_back(shape);
  }
  // The first collider that names a surface decides for the whole body. An unknown name ends the
  // search too, so a later valid one is not used.
  for (auto [obj, col] : colliders) {
    if (col->surface.empty()) continue;
    if (auto s = physics::SurfaceNamed(col->surface)) {
      def.surface = *s;
    } else {
      Log::Warning("physics: " + obj->path() + " names the unknown surface \"" + col->surface + "\"; it is road");
    }
    break;
  }
  // A body has one trigger flag, so all its colliders must agree. The empty check matters because
  // 0 == 0 would otherwise make a body without colliders a trigger.
  def.trigger = !colliders.empty() && triggers == static_cast<int>(colliders.size());
  if (triggers > 0 && !def.trigger)
    Log::Warning("physics: " + owner.path() + " mixes trigger and solid colliders; it acts as solid");
  ok = !def.shapes.empty();
  if (auto* rb = owner.GetComponent<RigidBody>()) {
    if (def.mass != 0) def.mass = rb->mass;
    def.kinematic = rb->isKinematic;
    def.gravity = rb->useGravity;
    def.linearDrag = rb->linearDrag;
    def.angularDrag = rb->angularDrag;
    def.interpolate = rb->interpolate;
    def.lockPosition = {rb->freezePosition.x, rb->freezePosition.y, rb->freezePosition.z};
    def.lockRotation = {rb->freezeRotation.x, rb->freezeRotation.y, rb->freezeRotation.z};
    def.canSleep = rb->canSleep;
  } else {
    def.mass = 0;  // colliders alone: static
  }
  def.collisions = Collisions(owner, anyEnabled);
  return def;
}

// Switches an existing body back on at the object's present pose, or makes one. Recording that
// pose as synced keeps SyncBeforeStep from seeing it as another move.
void PhysicsSystem::ShowBody(GameObject& owner) {
  auto k = keys_.find(&owner);
  if (k != keys_.end()) {
    Entry& e = entries_.at(k->second);
    world_->SetEnabled(e.body, true);
    world_->SetPose(e.body, {owner.position(), owner.rotation()});
    e.syncedPosition = owner.position();
    e.syncedRotation = owner.rotation();
    return;
  }
  // A vehicle supplies this object's body through AdoptVehicleChassis; making one here would give
  // the object two.
  if (auto* rb = owner.GetComponent<RigidBody>(); rb && rb->ownedByVehicle_) return;
  uint64_t key = nextKey_++;
  bool ok = false;
  std::vector<const Collider*> used;
  physics::BodyDef def = MakeDef(owner, key, ok, used);
  if (!ok) return;  // a RigidBody whose colliders come later, or none at all
  worldUsed_ = true;
  physics::BodyId id = world_->CreateBody(def);
  keys_[&owner] = key;
  // moving_ will point at this entry, so its address must hold until DestroyBody removes it.
  // Static bodies stay out of moving_, and later moves of their objects reach the world through
  // PushPose or ShowBody.
  Entry& entry = entries_[key] = Entry{&owner, id, owner.position(), owner.rotation(), def.mass > 0 || def.kinematic,
                                       nullptr, std::move(used)};
  if (entry.dynamic) moving_.push_back(&entry);
  if (auto* rb = owner.GetComponent<RigidBody>()) {
    rb->id_ = id;
    if (rb->startAsleep) world_->SetSleepThresholds(id, 0.8f, 1.0f);
  }
}

void PhysicsSystem::HideBody(GameObject& owner) {
  physics::BodyId id = BodyOf(owner);
  if (!id.IsNull()) world_->SetEnabled(id, false);
}

void PhysicsSystem::DestroyBody(GameObject& owner) {
  auto k = keys_.find(&owner);
  if (k == keys_.end()) return;
  auto e = entries_.find(k->second);
  if (e != entries_.end()) {
    // A chassis handed in by a vehicle is not destroyed here; just the bookkeeping goes.
    if (!e->second.vehicle) world_->DestroyBody(e->second.body);
    // Must come before the erase below, which would leave a dangling pointer in moving_.
    if (e->second.dynamic) moving_.erase(std::find(moving_.begin(), moving_.end(), &e->second));
    entries_.erase(e);
  }
  keys_.erase(k);
  if (auto* rb = owner.GetComponent<RigidBody>()) rb->id_ = {};
}

void PhysicsSystem::AdoptVehicleChassis(GameObject& owner, physics::BodyId chassis, SteppedBody* vehicle) {
  worldUsed_ = true;
  // Drops any body the object already had while keys_ still leads to it; the new key would hide
  // the old entry.
  DestroyBody(owner);
  uint64_t key = nextKey_++;
  world_->SetUserData(chassis, key);
  keys_[&owner] = key;
  moving_.push_back(&(entries_[key] = Entry{&owner, chassis, owner.position(), owner.rotation(), true, vehicle}));
  if (auto* rb = owner.GetComponent<RigidBody>()) {
    rb->id_ = chassis;
    rb->ownedByVehicle_ = true;
  }
}

void PhysicsSystem::ForgetVehicle(GameObject& owner) { DestroyBody(owner); }

void PhysicsSystem::PushPose(GameObject& owner) {
  auto k = keys_.find(&owner);
  if (k == keys_.end()) return;
  Entry& e = entries_.at(k->second);
  const glm::vec3 p = owner.position();
  const glm::quat q = owner.rotation();
  // The dot product is the cosine of half the angle between the rotations, and its absolute value
  // treats q and -q as the same turn. Turns under roughly 0.001 rad and shifts up to 0.00001 m are
  // ignored, but the synced pose stays as it was, so slow drift adds up until it passes the limit.
  if (glm::length(p - e.syncedPosition) <= 1e-5f && std::abs(glm::dot(q, e.syncedRotation)) >= 1.0f - 1e-7f) return;
  world_->SetPose(e.body, {p, q});
  e.syncedPosition = p;
  e.syncedRotation = q;
}

// Disabling the sole collider of a body leaves the list unchanged, since ShapeColliders then
// returns all of them, and just the collision flag is switched. Disabling one of two shortens the
// list and forces a rebuild.
void PhysicsSystem::RefreshColliders(GameObject& owner) {
  auto k = keys_.find(&owner);
  if (k == keys_.end()) return;  // the body reads the flags when it is made
  Entry& e = entries_.at(k->second);
  if (e.vehicle) return;
  bool anyEnabled = false;
  const auto wanted = ShapeColliders(owner, anyEnabled);
  const bool sameShape = wanted.size() == e.shapeColliders.size() &&
                         std::equal(wanted.begin(), wanted.end(), e.shapeColliders.begin(),
                                    [](auto& p, const Collider* c) { return p.second == c; });
  if (!sameShape) {
    RebuildBody(owner);
    return;
  }
  world_->SetCollisions(e.body, Collisions(owner, anyEnabled));
}

// Part of a compound switched on or off: a body of the new shape takes over the old one's motion.
void PhysicsSystem::RebuildBody(GameObject& owner) {
  // Everything to carry over is read first, because the old id means nothing once DestroyBody has
  // run.
  const physics::BodyId old = BodyOf(owner);
  const glm::vec3 v = world_->GetLinearVelocity(old);
  const glm::vec3 w = world_->GetAngularVelocity(old);
  const bool inWorld = world_->IsEnabled(old);
  DestroyBody(owner);
  ShowBody(owner);
  const physics::BodyId id = BodyOf(owner);
  if (id.IsNull()) return;
  if (world_->IsKinematic(id) || world_->GetMass(id) > 0) {
    world_->SetLinearVelocity(id, v);
    world_->SetAngularVelocity(id, w);
  }
  // ShowBody makes the new body enabled, so one that was out of the world is taken out again.
  if (!inWorld) world_->SetEnabled(id, false);
}

void PhysicsSystem::SyncBeforeStep() {
  // Game code moved a simulated object (a start marker, a respawn, a reset): the body jumps there.
  for (Entry* entry : moving_) {
    Entry& e = *entry;
    if (!e.object->shown()) continue;
    const uint64_t stamp = e.object->PoseStamp();
    if (stamp == e.syncedStamp) continue;  // nothing wrote its transform since the last match
    e.syncedStamp = stamp;
    glm::vec3 p = e.object->position();
    glm::quat q = e.object->rotation();
    if (glm::length(p - e.syncedPosition) > 1e-5f || std::abs(glm::dot(q, e.syncedRotation)) < 1.0f - 1e-7f) {
      world_->SetPose(e.body, {p, q});
      e.syncedPosition = p;
      e.syncedRotation = q;
    }
  }
}

void PhysicsSystem::SyncAfterStep() {
  for (Entry* entry : moving_) {
    Entry& e = *entry;
    if (!e.object->shown()) continue;
    // A body asleep since before this step, or kinematic without a velocity, has not moved: a field of
    // resting props costs nothing here.
    const bool asleep = world_->IsSleeping(e.body);
    // Needs sleep on two steps in a row: in the step where a body falls asleep it may still have
    // moved, so that last pose is written.
    const bool stayedAsleep = asleep && e.asleep;
    e.asleep = asleep;
    const bool restingKinematic = world_->IsKinematic(e.body) && world_->GetLinearVelocity(e.body) == glm::vec3(0.0f) &&
                                  world_->GetAngularVelocity(e.body) == glm::vec3(0.0f);
    // A vehicle is not skipped even at rest, because its AfterPhysicsStep has to run.
    if (!e.vehicle && (stayedAsleep || restingKinematic)) continue;
    physics::Pose pose = world_->GetPose(e.body);
    e.object->SetPosition(pose.position);
    e.object->SetRotation(pose.rotation);
    // Read back from the object, since SyncBeforeStep compares against these same getters.
    e.syncedPosition = e.object->position();
    e.syncedRotation = e.object->rotation();
    if (e.vehicle) e.vehicle->AfterPhysicsStep();
    // Taken last, so that the writes above and those of the vehicle do not look like game code
    // moving the object.
    e.syncedStamp = e.object->PoseStamp();
  }
}

// Looks both owners up by key and calls the components on the owner objects themselves; components
// on child objects that carry colliders get no call from here.
void PhysicsSystem::Dispatch() {
  using physics::EventKind;
  for (const physics::PhysicsEvent& ev : world_->Events()) {
    auto a = entries_.find(ev.userDataA);
    auto b = entries_.find(ev.userDataB);
    if (a == entries_.end() || b == entries_.end()) continue;  // one side is already gone
    GameObject* objects[2] = {a->second.object, b->second.object};
    for (int side = 0; side < 2; ++side) {
      GameObject& self = *objects[side];
      GameObject& other = *objects[1 - side];
      // Tested for each side in turn, so a callback on the first object that hides or destroys the
      // second also stops the second's call.
      if (!self.shown() || self.destroyRequested()) continue;
      // Indexed with the size read anew, because a callback may add components and invalidate
      // iterators.
      for (size_t i = 0; i < self.components().size(); ++i) {
        Component* c = self.components()[i].get();
        if (!c->created()) continue;
        switch (ev.kind) {
          case EventKind::TriggerBegin: c->OnTriggerBegin(other); break;
          case EventKind::TriggerContinue: c->OnTriggerContinue(other); break;
          case EventKind::TriggerEnd: c->OnTriggerEnd(other); break;
          case EventKind::ContactBegin: c->OnContactBegin(other); break;
          case EventKind::ContactContinue: c->OnContactContinue(other); break;
          case EventKind::ContactEnd: c->OnContactEnd(other); break;
        }
      }
    }
  }
}

// The order matters: moves by game code go in before the step or SyncAfterStep would overwrite
// them, and events go out last so that callbacks see the new poses.
void PhysicsSystem::PhysicsStep(float) {
  SyncBeforeStep();
  worldUsed_ = true;
  world_->Step();
  SyncAfterStep();
  Dispatch();
}

void PhysicsSystem::AfterSceneUnload() {
  // A fresh world per level keeps recorded drives repeatable (a reused world is not); the world made
  // at start-up has seen nothing yet and serves the first scene.
  if (entries_.empty() && worldUsed_) {
    world_ = std::make_unique<physics::PhysicsWorld>();
    worldUsed_ = false;
  }
}

}  // namespace curb
