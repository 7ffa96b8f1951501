#pragma once
// A component is one piece of behaviour on a scene object. The engine drives it only through the
// notifications below, and only while its object is shown. Override what you need; the engine
// notices which per-frame and per-physics-step notifications a type overrides and skips the rest.

#include <functional>
#include <string>
#include <string_view>

#include "platform/time/Sequence.h"

namespace curb {

class Engine;
class GameObject;
struct TypeInfo;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Engine notifications, in the order of a frame (see Engine.h).
  virtual void OnCreate() {}   ///< once, when the object is first shown
  virtual void OnStart() {}    ///< once, before the first per-frame update
  virtual void OnFixedStep() {}  ///< every physics step
  virtual void OnUpdate() {}   ///< every frame
  virtual void OnTriggerBegin(GameObject& /*other*/) {}
  virtual void OnTriggerContinue(GameObject& /*other*/) {}
  virtual void OnTriggerEnd(GameObject& /*other*/) {}
  virtual void OnContactBegin(GameObject& /*other*/) {}
  virtual void OnContactContinue(GameObject& /*other*/) {}
  virtual void OnContactEnd(GameObject& /*other*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnAppFocus(bool /*focused*/) {}
  /// The object became shown or hidden in the hierarchy (after OnCreate for the first showing).
  /// For platform components that hold engine resources (bodies, channels); game code rarely needs it.
  virtual void OnShownChanged(bool /*shown*/) {}
  virtual void OnDestroy() {}  ///< the object is being destroyed or its scene unloaded

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  bool created() const { return created_; }
  bool started() const { return started_; }
  const TypeInfo* type() const { return type_; }

  /// Starts a timed sequence owned by this component's object, running it up to its first wait.
  void StartSequence(Sequence sequence);
  /// Calls the operation registered under `operation` for this component's type after `delay` scaled
  /// seconds, unless the object is destroyed first. An unknown name logs one line.
  void Invoke(std::string_view operation, double delay);

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool inUpdateList_ = false;
};

}  // namespace curb
