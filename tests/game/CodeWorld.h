#pragma once
// The engine alone over an empty temp assets folder (the runtime registers the game's components)
// with the real layer names, for objects built in code.

#include <memory>
#include <string>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"
#include "support/TestWorld.h"

namespace curb::test {

struct CodeWorld : TestWorld {
  /// `adjust` may switch systems of the runtime on (physics, for bodies made in code).
  explicit CodeWorld(const std::function<void(RuntimeConfig&)>& adjust = {}) : TestWorld(adjust) {
    Layers::Load(std::string(CURB_TEST_ASSETS) + "/layers.json");
  }
  GameObject* Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f), GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent);
    o->SetPosition(position);
    return o;
  }
  /// Adds a component of a registered type, so the engine treats it as one loaded from a scene.
  template <class T>
  T* Add(GameObject* o) {
    const TypeInfo* type = ComponentRegistry::Global().Find<T>();
    return static_cast<T*>(o->AddComponent(std::make_unique<T>(), type));
  }
};

}  // namespace curb::test
