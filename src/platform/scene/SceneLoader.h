#pragma once
// Scene files: assets/scenes/<Name>.json, a tree of objects. Each object:
//   { "name": "Coin", "tag": "Coin", "layer": 11 or "Coins", "shown": true, "keep": false,
//     "position": [x,y,z], "rotation": [pitch,yaw,roll] (degrees), "scale": [x,y,z],
//     "prefab": "coin",            // optional: starts from assets/prefabs/coin.json
//     "components": [ { "type": "Rotator", "speed": 90 } ],
//     "children": [ ... ] }
// A prefab instance overrides the prefab's keys; its components merge field by field into the prefab's
// component of the same type (else they are added), and its children follow the prefab's.
// References to other objects are paths: "/Root/Child" from the scene root, "./Child" or "." from the
// object that holds the field.
//
// Loading has two halves: Parse reads and expands the file (any thread), Builder makes the objects on
// the main thread, a slice per call, without touching the running scene. Any fault fails the whole
// load with one log line naming the file and the object path. A file is read only when it is a regular
// file of at most 64 MiB; objects nest at most 64 levels, a scene holds at most 100,000 objects, a
// prefab may not instance itself, and objects marked "keep" may refer only to kept objects.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace curb {

class Engine;
class GameObject;
class ComponentRegistry;

struct StagedScene {
  std::string name;
  std::vector<std::unique_ptr<GameObject>> objects;  // pre-order
  std::vector<GameObject*> roots;
};

struct ParsedScene {
  std::string name;
  std::filesystem::path file;
  nlohmann::json objects;  // the root list, prefabs expanded
};

/// Reads and expands a scene file. On failure returns nothing and sets `error` to one line.
std::optional<ParsedScene> ParseSceneFile(const std::string& name, const std::filesystem::path& file,
                                          const std::filesystem::path& prefabsDir, std::string& error);

class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, const ComponentRegistry& registry, ParsedScene parsed);
  ~SceneBuilder();

  /// Does up to `units` of work; true when finished (or failed).
  bool Step(int units);
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  /// 0..1 share of the work done.
  float progress() const;
  StagedScene Take();

 private:
  struct Pending;
  bool Fail(const std::string& objectPath, const std::string& what);
  bool CreateObjects();
  bool MakeComponents(size_t index);
  bool SetFields(size_t index);

  Engine& engine_;
  const ComponentRegistry& registry_;
  ParsedScene parsed_;
  StagedScene staged_;
  std::vector<Pending> pending_;
  size_t phase_ = 0;
  size_t cursor_ = 0;
  size_t done_ = 0;
  bool failed_ = false;
  std::string error_;
};

/// A scene being loaded in the background.
class SceneLoadOp {
 public:
  /// 0..1; 0.9 when the objects are built, 1 once the new scene has replaced the old one.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  struct Work;
  std::shared_ptr<Work> work_;
};

}  // namespace curb
