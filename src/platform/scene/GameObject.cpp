/*
 * Keeps scene objects in a tree of raw parent and child pointers and derives their world pose and
 * visibility from it. World pose is not stored: the getters walk up the parents, and the world
 * setters convert their value back into the local transform. Visibility is cached per object, so a
 * change is pushed down the subtree and the objects that flipped are reported to the engine in one
 * call. Until the engine adopts an object, visibility changes and added components are not
 * reported.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace curb {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  std::string p = "/" + name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

// Out-of-range numbers end at the nearest layer: 40 becomes 31 and -2 becomes 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, Layers::kCount - 1); }

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Takes the first child of each name that is not being destroyed, and does not go back to a later
// one of the same name. For "A/B" it finds A among the direct children, then B among A's. An empty
// path leaves cur at this object, which gives nullptr.
GameObject* GameObject::Find(std::string_view relativePath) const {
  const GameObject* cur = this;
  while (!relativePath.empty() && cur) {
    size_t slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_) {
      if (c->name_ == part && !c->destroyRequested_) {
        next = c;
        break;
      }
    }
    cur = next;
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldTransform) {
  if (parent == parent_ || parent == this) return;
  // The world pose must be read while the old parent is still linked, since position() and
  // rotation() walk through it.
  const glm::vec3 worldPos = keepWorldTransform ? position() : glm::vec3(0.0f);
  const glm::quat worldRot = keepWorldTransform ? rotation() : glm::quat(1, 0, 0, 0);
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  ++poseVersion_;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldTransform) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  if (adopted_) {
    std::vector<GameObject*> changed;
    bool was = shownInHierarchy_;
    // Descendants flip only in the direction this object flips, so one flag, the opposite of the
    // old state, describes the whole list.
    RefreshShown(parent_ ? parent_->shownInHierarchy_ : true, changed);
    if (!changed.empty()) engine_.OnShownChanged(changed, !was);
  }
}

void GameObject::RefreshShown(bool parentShown, std::vector<GameObject*>& changed) {
  bool now = parentShown && shownSelf_;
  if (now != shownInHierarchy_) {
    shownInHierarchy_ = now;
    changed.push_back(this);
  }
  for (GameObject* c : children_) c->RefreshShown(now, changed);
}

void GameObject::SetShown(bool shown) {
  if (shownSelf_ == shown) return;
  shownSelf_ = shown;
  if (!adopted_ || destroyRequested_) return;
  std::vector<GameObject*> changed;
  RefreshShown(parent_ ? parent_->shownInHierarchy_ : true, changed);
  // Under a hidden parent the flag changes but nothing flips, so the list is empty and the engine
  // is not called.
  if (!changed.empty()) engine_.OnShownChanged(changed, shown);
}

glm::mat4 GameObject::WorldMatrix() const {
  glm::mat4 m = transform_.LocalMatrix();
  for (const GameObject* o = parent_; o; o = o->parent_) m = ComposeAffine(o->transform_.LocalMatrix(), m);
  return m;
}

glm::vec3 GameObject::WorldScale() const {
  const glm::mat4 m = WorldMatrix();
  // Lengths carry no sign, so an axis scaled by -2 reports 2.
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

glm::vec3 GameObject::position() const {
  return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(transform_.localPosition, 1.0f))
                 : transform_.localPosition;
}

void GameObject::SetPosition(glm::vec3 world) {
  ++poseVersion_;
  transform_.localPosition =
      parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat GameObject::rotation() const {
  glm::quat q = transform_.localRotation;
  for (const GameObject* o = parent_; o; o = o->parent_) q = o->transform_.localRotation * q;
  return q;
}

void GameObject::SetRotation(glm::quat world) {
  ++poseVersion_;
  transform_.localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

void GameObject::RotateLocal(glm::vec3 axis, float degrees) {
  if (glm::length(axis) < 1e-6f) return;
  ++poseVersion_;
  transform_.localRotation =
      glm::normalize(transform_.localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void GameObject::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Looking within about 2.6 degrees of worldUp leaves no usable sideways axis, so the z axis
  // takes over as up.
  glm::vec3 up = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.999f ? glm::vec3(0, 0, 1) : worldUp;
  SetRotation(glm::quatLookAtRH(dir, up));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component* c = component.get();
  c->object_ = this;
  c->type_ = type;
  components_.push_back(std::move(component));
  if (adopted_) engine_.OnComponentAdded(*this, *c);
  return c;
}

void GameObject::KeepAcrossLoads() {
  // Only a whole tree can outlive its scene: a child takes its root along.
  root()->kept_ = true;
  engine_.OnKept(root());
}

}  // namespace curb
