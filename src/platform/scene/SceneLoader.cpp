/*
 * Turns a JSON scene file into staged game objects in two stages. ParseSceneFile reads the file
 * and replaces every prefab instance by plain merged JSON, without needing the engine.
 * SceneBuilder then works through that JSON in slices: all objects first, then all components,
 * then all fields, so a field can refer to anything in the scene. The result stays apart from the
 * running scene until Take hands it over, and the first error ends the load with a message.
 */
#include "platform/scene/SceneLoader.h"

#include <map>

#include "platform/scene/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace curb {
namespace {

using nlohmann::json;

// Bounds the chain in which a prefab's own top level names another prefab, not the nesting of
// children.
constexpr int kMaxPrefabDepth = 8;
// Limits that keep a hostile or broken file from exhausting the stack or memory; the shipped scenes
// stay far below them (7 levels, a few hundred objects, under 100 KB of prefab text).
constexpr size_t kMaxFileBytes = size_t{64} << 20;
constexpr int kMaxDepth = 64;
constexpr size_t kMaxObjects = 100000;
constexpr size_t kMaxPrefabBytes = size_t{64} << 20;  // prefab text copied into the scene, all instances

// Comes to 256. Each object level costs two JSON levels, the object and its children list, so 64
// levels of objects use about half and the rest is left for field values.
constexpr int kMaxJsonDepth = 4 * kMaxDepth;  // objects, their children lists and fields

// Copying and merging a value recurse through it: a prefab, and an instance merged into one, that
// nest thousands deep are refused first. Parsing and freeing do not recurse, so a plain scene needs
// no such check.
bool NestsTooDeep(const json& value) {
  // An explicit stack keeps the check itself from recursing. The outermost value has depth 1 and
  // plain values are not counted, so the first list or object at depth 257 is refused.
  std::vector<std::pair<const json*, int>> todo{{&value, 1}};
  while (!todo.empty()) {
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    if (depth > kMaxJsonDepth) return true;
    for (const json& item : *j) todo.emplace_back(&item, depth + 1);
  }
  return false;
}

// On failure `error` holds only the end of a sentence, which the callers put after the file or
// prefab name. `bytes` is the length of the text, later charged against the prefab budget.
bool ReadJson(const std::filesystem::path& file, json& out, size_t& bytes, std::string& error) {
  std::optional<std::string> text = ReadFileBounded(file, kMaxFileBytes, error);
  if (!text) return false;
  bytes = text->size();
  // With exceptions turned off, a syntax error comes back as a discarded value.
  out = json::parse(*text, nullptr, false);
  if (out.is_discarded()) {
    error = "is not valid JSON";
    return false;
  }
  return true;
}

// An object's name for messages, whatever the file holds there.
std::string NameForPath(const json& obj) {
  auto it = obj.find("name");
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string("?");
}

// A component entry's type, or empty when it has none that is a text.
std::string_view TypeOf(const json& component) {
  if (!component.is_object()) return {};
  auto it = component.find("type");
  // The view points into the component's own string, so it is good only while that JSON value
  // stays unchanged.
  return it != component.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                                    : std::string_view();
}

// Expands one scene's prefabs. The object count and the copied bytes add up over the whole scene,
// so a new scene needs a new expander.
class PrefabExpander {
 public:
  explicit PrefabExpander(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // Expands "prefab" keys in `objects` (the list under `key`) in place; `where` is the parent's path
  // for messages and `depth` its nesting level.
  bool ExpandList(json& objects, const char* key, const std::string& where, int depth, std::string& error) {
    if (!objects.is_array()) {
      error = (where.empty() ? "/" : where) + ": \"" + key + "\" must be a list";
      return false;
    }
    if (depth >= kMaxDepth) {
      error = where + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    for (json& obj : objects) {
      if (!obj.is_object()) {
        error = (where.empty() ? "/" : where) + ": every entry of \"" + key + "\" must be an object";
        return false;
      }
      // Children that came from a prefab are counted too, because the recursion below reaches them
      // after the merge.
      if (++objects_ > kMaxObjects) {
        error = where + ": more than " + std::to_string(kMaxObjects) + " objects";
        return false;
      }
      const std::string path = where + "/" + NameForPath(obj);
      const size_t open = expanding_.size();
      // The prefab must be merged before the children are visited, since it may bring children of
      // its own, and these may be prefab instances as well.
      if (obj.contains("prefab") && !Expand(obj, path, error)) return false;
      if (obj.contains("children") && !ExpandList(obj["children"], "children", path, depth + 1, error)) return false;
      expanding_.resize(open);  // this object's prefabs may be used again by its siblings
    }
    return true;
  }

 private:
  // Replaces `obj` by its prefab merged with the instance's keys. The prefab stays on `expanding_`
  // until the object's children are expanded, so a child that instances it again is caught.
  bool Expand(json& obj, const std::string& path, std::string& error) {
    // A prefab may itself be an instance of another, so the merged result is expanded until no
    // "prefab" key is left. If an object uses RedCar and RedCar uses Car, the first pass lays the
    // object over RedCar and the second lays that result over Car: the object wins over RedCar,
    // which wins over Car.
    for (int depth = 0; obj.contains("prefab"); ++depth) {
      if (depth >= kMaxPrefabDepth) {
        error = path + ": prefabs nest too deep (a prefab that contains itself?)";
        return false;
      }
      if (!obj["prefab"].is_string()) {
        error = path + ": \"prefab\" must be a name";
        return false;
      }
      const std::string name = obj["prefab"].get<std::string>();
      // The name becomes a file name below dir_, and a slash or ".." could lead out of that
      // folder.
      if (name.find('/') != std::string::npos || name.find("..") != std::string::npos || name.empty()) {
        error = path + ": prefab name \"" + name + "\" is not a plain name";
        return false;
      }
      for (const std::string& open : expanding_) {
        if (open == name) {
          error = path + ": prefab \"" + name + "\" contains itself";
          return false;
        }
      }
      const Cached* base = Load(name, path, error);
      if (!base) return false;
      // Load has checked the prefab's depth; the instance needs its own check because Merge copies
      // it recursively.
      if (NestsTooDeep(obj)) {
        error = path + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
      }
      // Every use is charged, though the file is read only once, because each use makes a copy. A
      // prefab of 1 MiB can be used 64 times; the 65th use fails.
      copiedBytes_ += base->bytes;
      if (copiedBytes_ > kMaxPrefabBytes) {
        error = path + ": the prefabs expand to more than " + std::to_string(kMaxPrefabBytes >> 20) + " MiB";
        return false;
      }
      expanding_.push_back(name);
      // Works on a copy, so the cached prefab stays as loaded for the next instance.
      json merged = base->doc;
      // The key has to go before the merge. Otherwise it would overwrite the prefab's own "prefab"
      // key, and the next pass would report the same name as containing itself.
      obj.erase("prefab");
      if (!Merge(merged, obj, path, error)) return false;
      obj = std::move(merged);
    }
    return true;
  }

  struct Cached {
    json doc;
    size_t bytes = 0;
  };

  // The returned pointer stays valid while more prefabs are loaded, because a std::map does not
  // move its entries. A failed load is not cached.
  const Cached* Load(const std::string& name, const std::string& path, std::string& error) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return &it->second;
    Cached c;
    std::string why;
    if (!ReadJson(dir_ / (name + ".json"), c.doc, c.bytes, why) || !c.doc.is_object() || NestsTooDeep(c.doc)) {
      // An empty reason means the file was read and parsed, so one of the two later tests refused
      // it.
      if (why.empty()) why = c.doc.is_object() ? "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels" : "is not an object";
      error = path + ": prefab \"" + name + "\" " + why;
      return nullptr;
    }
    return &cache_.emplace(name, std::move(c)).first->second;
  }

  // The instance's keys win; components merge by type, children append. Each of the prefab's
  // components takes at most one of the instance's; an instance component that finds none of its
  // type left is added, and later ones never merge into what the instance itself added.
  static bool Merge(json& base, const json& instance, const std::string& path, std::string& error) {
    // Both lists are checked on both sides before anything is merged.
    for (const char* list : {"components", "children"}) {
      auto mine = base.find(list);
      auto theirs = instance.find(list);
      // Replacing a list that is not one would drop what the prefab meant to give (a coin's
      // collider) without a word; merging into it is impossible.
      if (mine != base.end() && !mine->is_array()) {
        error = path + ": the prefab's \"" + list + "\" must be a list";
        return false;
      }
      if (theirs != instance.end() && !theirs->is_array()) {
        error = path + ": \"" + list + "\" must be a list";
        return false;
      }
    }
    for (auto it = instance.begin(); it != instance.end(); ++it) {
      const std::string& key = it.key();
      if (key == "components" && base.contains("components")) {
        json& comps = base["components"];
        // Fixed before anything is appended, so the search covers only the prefab's own
        // components. With two of type T in the prefab and three in the instance, the first two
        // merge in order and the third is added.
        const size_t own = comps.size();
        std::vector<bool> used(own, false);
        for (const json& c : *it) {
          bool merged = false;
          const std::string_view type = TypeOf(c);
          for (size_t i = 0; i < own && !merged && !type.empty(); ++i) {
            if (!used[i] && comps[i].is_object() && TypeOf(comps[i]) == type) {
              // A JSON merge patch: nested objects merge, lists are replaced whole, and a null
              // removes the prefab's key.
              comps[i].merge_patch(c);
              used[i] = merged = true;
            }
          }
          if (!merged) comps.push_back(c);
        }
      } else if (key == "children" && base.contains("children")) {
        // Names are not compared, so an instance's child called like one of the prefab's becomes a
        // second child instead of changing the first.
        for (const json& c : *it) base["children"].push_back(c);
      } else {
        // Other keys replace the prefab's value whole. A components or children list also lands
        // here when the prefab has none.
        base[key] = *it;
      }
    }
    return true;
  }

  std::filesystem::path dir_;
  std::map<std::string, Cached> cache_;
  std::vector<std::string> expanding_;  // prefabs of the object being expanded and its ancestors
  size_t objects_ = 0;
  size_t copiedBytes_ = 0;
};

}  // namespace

std::optional<ParsedScene> ParseSceneFile(const std::string& name, const std::filesystem::path& file,
                                          const std::filesystem::path& prefabsDir, std::string& error) {
  json doc;
  std::string why;
  size_t bytes = 0;
  if (!ReadJson(file, doc, bytes, why)) {
    error = "scene: " + file.string() + " " + why + "; the load failed and the running scene stays";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("objects")) {
    error = "scene: " + file.string() + " has no \"objects\" list; the load failed and the running scene stays";
    return std::nullopt;
  }
  PrefabExpander expander(prefabsDir);
  if (!expander.ExpandList(doc["objects"], "objects", "", 0, why)) {
    error = "scene: " + file.string() + ": " + why + "; the load failed and the running scene stays";
    return std::nullopt;
  }
  return ParsedScene{name, file, std::move(doc["objects"])};
}

// An object still to be filled. `desc` points into parsed_.objects, which must not change while
// building, and `components` keeps the order of the JSON list so that SetFields can pair them by
// index.
struct SceneBuilder::Pending {
  GameObject* object;
  const json* desc;
  std::vector<std::pair<const TypeInfo*, Component*>> components;
};

namespace {

// Resolves references while the new objects are still unknown to the engine, so the staged roots
// are searched before the engine is asked.
class StagedContext : public LoadContext {
 public:
  StagedContext(const std::vector<GameObject*>& roots, Engine& engine) : roots_(roots), engine_(engine) {}

  // Accepts "." for the object itself, "./A/B" below it and "/Root/A" from the top; other forms
  // give nullptr. When several roots share the name, the next one is tried if the first lacks the
  // rest of the path.
  GameObject* Resolve(std::string_view path, GameObject* from) override {
    if (path == ".") return from;
    if (path.rfind("./", 0) == 0) return from ? from->Find(path.substr(2)) : nullptr;
    if (path.empty() || path[0] != '/') return nullptr;
    std::string_view rest = path.substr(1);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      if (GameObject* found = r->Find(rest.substr(slash + 1))) return found;
    }
    // Objects kept from an earlier scene can be referred to as well.
    return engine_.Find(path);
  }

  // A kept object outlives this scene: a reference from it into the scene would dangle after the
  // next load.
  std::string RefuseReference(GameObject* target) override {
    // An empty text means the reference is allowed. The roots are asked because keeping applies to
    // a whole tree.
    if (!current || !current->root()->keptAcrossLoads() || target->root()->keptAcrossLoads()) return {};
    return "a kept object may refer only to kept objects, and " + target->path() + " goes with its scene";
  }

 private:
  const std::vector<GameObject*>& roots_;
  Engine& engine_;
};

// A missing key counts as success and leaves `out` at its default; false means the value is there
// but malformed.
bool ReadVec3(const json& obj, const char* key, glm::vec3& out) {
  if (!obj.contains(key)) return true;
  const json& v = obj[key];
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!v[i].is_number() || !FloatFromJson(v[i], out[i])) return false;
  return true;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, const ComponentRegistry& registry, ParsedScene parsed)
    : engine_(engine), registry_(registry), parsed_(std::move(parsed)) {
  staged_.name = parsed_.name;
}

SceneBuilder::~SceneBuilder() = default;

// Returns false so that callers can fail and return in one statement. Once failed_ is set, Step
// does no more work.
bool SceneBuilder::Fail(const std::string& objectPath, const std::string& what) {
  failed_ = true;
  error_ = "scene: " + parsed_.file.string() + ": " + (objectPath.empty() ? "/" : objectPath) + ": " + what +
           "; the load failed and the running scene stays";
  return false;
}

bool SceneBuilder::CreateObjects() {
  // Depth-first, so the staged list is in hierarchy (file) order.
  struct Item {
    const json* desc;
    GameObject* parent;
  };
  std::vector<Item> stack;
  // Pushed in reverse so that they pop in file order. For roots A and B, A comes off first and its
  // children are pushed above B, giving A, A's children, then B.
  for (auto it = parsed_.objects.rbegin(); it != parsed_.objects.rend(); ++it) stack.push_back({&*it, nullptr});
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    const json& d = *item.desc;
    auto parentPath = [&] { return item.parent ? item.parent->path() : std::string(); };
    if (!d.is_object()) return Fail(parentPath(), "an object entry is not a JSON object");
    auto nameIt = d.find("name");
    if (nameIt == d.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty() ||
        nameIt->get_ref<const std::string&>().find('/') != std::string::npos)
      return Fail(parentPath(), "an object has no name, or a name with '/'");
    auto obj = std::make_unique<GameObject>(engine_, nameIt->get<std::string>());
    GameObject* o = obj.get();
    // World pose is not kept, because the file's position, rotation and scale are relative to the
    // parent.
    if (item.parent) o->SetParent(item.parent, false);
    // Builds the path text only when a message needs it, which spares a walk up the parents for
    // each valid object.
    const struct LazyPath {
      GameObject* o;
      operator std::string() const { return o->path(); }
    } path{o};
    if (d.contains("tag")) {
      if (!d["tag"].is_string()) return Fail(path, "\"tag\" must be a text");
      o->SetTag(d["tag"].get<std::string>());
    }
    if (d.contains("layer")) {
      const json& l = d["layer"];
      int layer = -1;
      // The range is tested on the full 64-bit value before narrowing, so 4294967301 is refused
      // instead of turning into layer 5.
      if (l.is_number_integer() && (l.is_number_unsigned() || l.get<int64_t>() >= 0) && l.get<uint64_t>() < Layers::kCount)
        layer = static_cast<int>(l.get<uint64_t>());
      if (l.is_string()) layer = Layers::NameToLayer(l.get<std::string>());
      if (layer < 0 || layer >= Layers::kCount) return Fail(path, "\"layer\" is not a layer number 0-31 or a layer name");
      o->SetLayer(layer);
    }
    if (d.contains("shown")) {
      if (!d["shown"].is_boolean()) return Fail(path, "\"shown\" must be true or false");
      // Written directly: the object is not adopted yet, so there is no visibility to refresh.
      o->shownSelf_ = d["shown"].get<bool>();
    }
    if (d.contains("keep")) {
      if (!d["keep"].is_boolean()) return Fail(path, "\"keep\" must be true or false");
      if (d["keep"].get<bool>() && item.parent) return Fail(path, "only root objects can be kept across loads");
      o->kept_ = d["keep"].get<bool>();
    }
    Transform& t = o->transform();
    glm::vec3 euler(0.0f);
    if (!ReadVec3(d, "position", t.localPosition) || !ReadVec3(d, "rotation", euler) ||
        !ReadVec3(d, "scale", t.localScale))
      return Fail(path, "\"position\", \"rotation\" and \"scale\" must be arrays of 3 numbers");
    t.localRotation = EulerDegrees(euler);
    if (d.contains("components") && !d["components"].is_array()) return Fail(path, "\"components\" must be a list");
    if (d.contains("children")) {
      const json& ch = d["children"];
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({&*it, o});
    }
    // Unknown keys fail the load, so a misspelt "postion" is reported rather than ignored.
    // "comment" is accepted and has no effect.
    for (auto it = d.begin(); it != d.end(); ++it) {
      static const char* known[] = {"name", "tag", "layer", "shown", "keep", "position", "rotation",
                                    "scale", "components", "children", "prefab", "comment"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) return Fail(path, "unknown key \"" + it.key() + "\"");
    }
    if (!item.parent) staged_.roots.push_back(o);
    pending_.push_back(Pending{o, &d, {}});
    // Ownership moves to the staged list last; the raw pointers stored above stay valid because
    // the object itself does not move.
    staged_.objects.push_back(std::move(obj));
  }
  return true;
}

// Creates the components of one object without setting their fields. This runs for every object
// before the first SetFields, so a reference can find components on objects later in the file.
bool SceneBuilder::MakeComponents(size_t index) {
  Pending& p = pending_[index];
  if (!p.desc->contains("components")) return true;
  for (const json& c : (*p.desc)["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      return Fail(p.object->path(), "a component entry has no \"type\"");
    const std::string type = c["type"].get<std::string>();
    const TypeInfo* info = registry_.Find(type);
    if (!info) return Fail(p.object->path(), "unknown component type \"" + type + "\"");
    Component* comp = p.object->AddComponent(info->make(), info);
    p.components.emplace_back(info, comp);
  }
  return true;
}

bool SceneBuilder::SetFields(size_t index) {
  Pending& p = pending_[index];
  if (!p.desc->contains("components")) return true;
  StagedContext ctx(staged_.roots, engine_);
  // Tells RefuseReference whose fields are being set.
  ctx.current = p.object;
  const json& comps = (*p.desc)["components"];
  for (size_t i = 0; i < comps.size(); ++i) {
    // Pairing by index holds because MakeComponents adds exactly one entry per list item or fails
    // the load.
    auto [info, comp] = p.components[i];
    const json& c = comps[i];
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      const FieldInfo* field = info->FindField(it.key());
      if (!field) return Fail(p.object->path(), info->name + ": unknown field \"" + it.key() + "\"");
      std::string err;
      if (!field->decode(*comp, it.value(), ctx, err))
        return Fail(p.object->path(), info->name + "." + it.key() + ": " + err);
    }
  }
  return true;
}

// Returns true when there is nothing left to do, after a failure as well as after success.
// Creating all objects costs one unit, then each object costs one for its components and one for
// its fields: three objects take 1 + 3 + 3 = 7 units.
bool SceneBuilder::Step(int units) {
  if (failed_) return true;
  if (phase_ == 0) {
    if (!CreateObjects()) return true;
    phase_ = 1;
    --units;
  }
  while (units-- > 0) {
    // The change of phase costs no unit of its own; the same turn goes on to the first object's
    // fields.
    if (cursor_ == pending_.size()) {
      if (phase_ == 2) return true;
      phase_ = 2;
      cursor_ = 0;
      if (pending_.empty()) return true;
    }
    bool ok = phase_ == 1 ? MakeComponents(cursor_) : SetFields(cursor_);
    if (!ok) return true;
    ++cursor_;
    ++done_;
  }
  return phase_ == 2 && cursor_ == pending_.size();
}

// Counts two passes per object, so three objects with all components made and no fields set give 3
// / 6 = 0.5. A scene without objects reports 1 once created, which avoids dividing by zero.
float SceneBuilder::progress() const {
  if (phase_ == 0) return 0;
  size_t total = pending_.size() * 2;
  return total == 0 ? 1.0f : static_cast<float>(done_) / static_cast<float>(total);
}

// Gives up ownership of the objects, while pending_ still points at them, so this belongs after
// the last Step.
StagedScene SceneBuilder::Take() { return std::move(staged_); }

}  // namespace curb
