#pragma once
// Shared fixtures: a temporary folder, the engine alone (a runtime with every system switched off)
// with in-memory services, and a probe component that writes what happens to it into a journal.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace curb::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  /// Writes a text file below the folder, creating sub-folders.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

/// One shared list of "what happened", in order.
std::vector<std::string>& Journal();

/// Records each notification as "<label>.<notification>".
class Probe : public Component {
 public:
  std::string label = "?";
  GameObject* target = nullptr;
  Probe* peer = nullptr;
  int number = 0;
  float amount = 0;
  std::vector<GameObject*> list;
  glm::vec3 point{0.0f};
  bool hideTargetOnCreate = false;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnTriggerBegin(GameObject& other) override;
  void Poke();
};

/// Registers the test component types once.
void RegisterTestTypes();

/// The engine's unit-test world: a runtime over a temp assets folder with an in-memory store and
/// every system switched off, so a case adds only the system it tests (or switches one on).
struct TestWorld {
  TempDir dir;
  std::unique_ptr<Runtime> runtime;
  Engine& engine;
  /// `adjust` may switch systems on or change the config before the runtime starts.
  explicit TestWorld(const std::function<void(RuntimeConfig&)>& adjust = {});
  /// Writes assets/scenes/<name>.json.
  void WriteScene(const std::string& name, const std::string& json) const;
  void Frames(int n, double dt = 1.0 / 60.0);
};

}  // namespace curb::test
