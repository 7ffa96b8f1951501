#pragma once
// A scene object: a name, one tag, a layer, a shown flag, a place in the hierarchy, a transform and
// its components. An object is shown when it and all its parents are shown.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace curb {

class Engine;

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  /// "/Root/Child/Grandchild".
  std::string path() const;
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  // Shown and hidden. SetShown(true) creates components of newly shown objects at once.
  bool shownSelf() const { return shownSelf_; }
  bool shown() const { return shownInHierarchy_; }
  void SetShown(bool shown);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  GameObject* root();
  const std::vector<GameObject*>& children() const { return children_; }
  /// Child by relative path "A/B"; nullptr if there is none.
  GameObject* Find(std::string_view relativePath) const;
  void SetParent(GameObject* parent, bool keepWorldTransform = true);

  // Transform, local and world.
  /// Writable transform; counts as a change of pose (see PoseStamp).
  Transform& transform() {
    ++poseVersion_;
    return transform_;
  }
  const Transform& transform() const { return transform_; }
  glm::mat4 WorldMatrix() const;
  /// The scale the object has in the world: the lengths of its world matrix's axes.
  glm::vec3 WorldScale() const;
  /// Changes whenever this object's world pose may have changed (its own or a parent's transform was
  /// written, or it moved to another parent): a cheap test before recomputing world poses.
  uint64_t PoseStamp() const {
    uint64_t stamp = 0;
    for (const GameObject* o = this; o; o = o->parent_) stamp += o->poseVersion_;
    return stamp;
  }
  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  /// Rotates about an axis given in local space, in degrees.
  void RotateLocal(glm::vec3 axis, float degrees);
  /// Turns so that forward points at `target` (world), keeping `worldUp` up.
  void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

  // Components.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentOnRoot() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Adds a component; on a shown object it is created at once and started before the next update.
  /// `type` may be null for unregistered (test) types, which then get every notification.
  Component* AddComponent(std::unique_ptr<Component> component, const struct TypeInfo* type = nullptr);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }

  /// Survives scene loads (with its children, components, sequences and state).
  void KeepAcrossLoads();
  bool keptAcrossLoads() const { return kept_; }
  bool destroyRequested() const { return destroyRequested_; }
  Engine& engine() const { return engine_; }

 private:
  uint32_t poseVersion_ = 0;  // bumped by every write of the transform
  friend class Engine;
  friend class SceneBuilder;
  void RefreshShown(bool parentShown, std::vector<GameObject*>& changed);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool shownSelf_ = true;
  bool shownInHierarchy_ = false;  // false until the engine adopts the object
  bool adopted_ = false;
  bool kept_ = false;
  bool destroyRequested_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace curb
