#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

glm::vec3 WorldScale(const GameObject& o) {
  glm::mat4 m = o.WorldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// Built-in triangle meshes for MeshCollider, in unit size.
const std::vector<glm::vec3>& MeshVertices(const std::string& mesh) {
  static const std::vector<glm::vec3> ramp{{-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, -0.5f},
                                           {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}};
  static const std::vector<glm::vec3> plane{{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}};
  return mesh == "ramp" ? ramp : plane;
}
const std::vector<uint32_t>& MeshIndices(const std::string& mesh) {
  static const std::vector<uint32_t> ramp{0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5};
  static const std::vector<uint32_t> plane{0, 2, 1, 1, 2, 3};
  return mesh == "ramp" ? ramp : plane;
}

void CollectColliders(GameObject& o, GameObject& owner, std::vector<std::pair<GameObject*, Collider*>>& out) {
  if (&o != &owner && o.GetComponent<RigidBody>()) return;  // a body of its own
  for (auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) out.emplace_back(&o, col);
  for (GameObject* child : o.children())
    if (child->shownSelf()) CollectColliders(*child, owner, out);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<physics::PhysicsWorld>()) {
  engine_.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() { engine_.RemoveSystem(this); }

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

physics::BodyDef PhysicsSystem::MakeDef(GameObject& owner, uint64_t key, bool& ok) {
  physics::BodyDef def;
  def.pose = {owner.position(), owner.rotation()};
  def.userData = key;
  std::vector<std::pair<GameObject*, Collider*>> colliders;
  CollectColliders(owner, owner, colliders);
  const glm::mat4 ownerInv = glm::inverse(glm::translate(glm::mat4(1.0f), owner.position()) *
                                          glm::mat4_cast(owner.rotation()));
  int triggers = 0;
  for (auto [obj, col] : colliders) {
    const glm::vec3 scale = WorldScale(*obj);
    const glm::mat4 local = ownerInv * obj->WorldMatrix();
    const glm::vec3 offset = glm::vec3(local * glm::vec4(col->center, 1.0f));
    const glm::quat rot = glm::normalize(glm::inverse(owner.rotation()) * obj->rotation());
    physics::ShapeDef shape;
    if (auto* box = dynamic_cast<BoxCollider*>(col)) {
      shape = physics::BoxShape(glm::abs(box->size * scale) * 0.5f, offset, rot);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
      shape = physics::SphereShape(sphere->radius * std::max({scale.x, scale.y, scale.z}), offset);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
      float r = cap->radius * std::max(scale.x, scale.z);
      shape = physics::CapsuleShape(r, std::max(cap->height * scale.y - 2 * r, 0.0f), offset, rot);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(col)) {
      // Mesh shapes copy their triangles at creation; bake this object's scale and place into them.
      static thread_local std::vector<glm::vec3> verts;
      verts.clear();
      for (glm::vec3 v : MeshVertices(mesh->mesh)) verts.push_back(glm::vec3(local * glm::vec4(v + col->center, 1.0f)));
      shape = physics::MeshShape(verts, MeshIndices(mesh->mesh));
      def.shapes.push_back(shape);
      def.mass = 0;
      if (col->isTrigger) ++triggers;
      continue;
    }
    if (col->isTrigger) ++triggers;
    def.shapes.push_back(shape);
  }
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
    def.collisions = rb->detectCollisions;
    def.lockPosition = {rb->freezePosition.x, rb->freezePosition.y, rb->freezePosition.z};
    def.lockRotation = {rb->freezeRotation.x, rb->freezeRotation.y, rb->freezeRotation.z};
    def.canSleep = rb->canSleep;
  } else {
    def.mass = 0;  // colliders alone: static
  }
  return def;
}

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
  if (auto* rb = owner.GetComponent<RigidBody>(); rb && rb->ownedByVehicle_) return;
  uint64_t key = nextKey_++;
  bool ok = false;
  physics::BodyDef def = MakeDef(owner, key, ok);
  if (!ok) return;  // a RigidBody whose colliders come later, or none at all
  physics::BodyId id = world_->CreateBody(def);
  keys_[&owner] = key;
  entries_[key] = Entry{&owner, id, owner.position(), owner.rotation(), def.mass > 0 || def.kinematic};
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
    if (!e->second.vehicle) world_->DestroyBody(e->second.body);
    entries_.erase(e);
  }
  keys_.erase(k);
  if (auto* rb = owner.GetComponent<RigidBody>()) rb->id_ = {};
}

void PhysicsSystem::AdoptVehicleChassis(GameObject& owner, physics::BodyId chassis, VehicleController* vehicle) {
  DestroyBody(owner);
  uint64_t key = nextKey_++;
  world_->SetUserData(chassis, key);
  keys_[&owner] = key;
  entries_[key] = Entry{&owner, chassis, owner.position(), owner.rotation(), true, vehicle};
  if (auto* rb = owner.GetComponent<RigidBody>()) {
    rb->id_ = chassis;
    rb->ownedByVehicle_ = true;
  }
}

void PhysicsSystem::ForgetVehicle(GameObject& owner) { DestroyBody(owner); }

void PhysicsSystem::SyncBeforeStep() {
  // Game code moved a simulated object (a start marker, a respawn, a reset): the body jumps there.
  for (auto& [key, e] : entries_) {
    if (!e.dynamic || !e.object->shown()) continue;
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
  for (auto& [key, e] : entries_) {
    if (!e.dynamic || !e.object->shown()) continue;
    physics::Pose pose = world_->GetPose(e.body);
    e.object->SetPosition(pose.position);
    e.object->SetRotation(pose.rotation);
    e.syncedPosition = e.object->position();
    e.syncedRotation = e.object->rotation();
    if (e.vehicle) e.vehicle->AfterPhysicsStep();
  }
}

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
      if (!self.shown() || self.destroyRequested()) continue;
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

void PhysicsSystem::PhysicsStep(float) {
  SyncBeforeStep();
  world_->Step();
  SyncAfterStep();
  Dispatch();
}

void PhysicsSystem::AfterSceneUnload() {
  // A fresh world per level keeps recorded drives repeatable (a reused world is not).
  if (entries_.empty()) world_ = std::make_unique<physics::PhysicsWorld>();
}

}  // namespace curb
