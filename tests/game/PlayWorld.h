#pragma once
// The gameplay scene from assets/, played headless with physics and animation, and small builders for
// objects made in code.

#include <string>

#include "app/ComponentCatalogue.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/Layers.h"
#include "support/TestWorld.h"

namespace curb::test {

struct PlayWorld {
  TempDir data;
  Engine engine;
  PhysicsSystem physics;
  AnimationSystem animation;

  PlayWorld() : engine(EngineConfig{CURB_TEST_ASSETS, data.path()}), physics(engine), animation(engine) {
    RegisterAllComponents();
    engine.SetPrefs(PrefsStore::OpenInMemory());
  }
  /// Loads "FreeWorldScene" in a mode (0 parking, 1 stunt, 2 free drive) and lets it start.
  bool Play(int mode, int frames = 2) {
    engine.prefs().SetInt("ModeSelection", mode);
    if (!engine.LoadSceneNow("FreeWorldScene")) return false;
    Frames(frames);
    return true;
  }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
};

/// An engine over an empty temp assets folder that knows the game's components and the real layers.
struct CodeWorld : TestWorld {
  CodeWorld() {
    RegisterAllComponents();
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
