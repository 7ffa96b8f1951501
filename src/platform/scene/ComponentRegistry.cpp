/*
 * Stores component types under their name and their C++ type, and holds the decoding helpers that
 * the field codecs share. byName_ owns each TypeInfo, while byType_ only points at the same
 * object, so an entry must never leave byName_ alone.
 */
#include "platform/scene/ComponentRegistry.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace curb {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // Registering twice is a programmer error; keep the first so lookups stay stable.
  assert(!byName_.count(info->name));
  if (byName_.count(info->name)) return;
  byType_[info->type] = info.get();
  // The key is copied first because info is moved from in the same call.
  std::string key = info->name;
  byName_.emplace(std::move(key), std::move(info));
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// A JSON null is a valid, empty reference. Relative paths start at ctx.current, so that must be
// the object being filled before any field is decoded.
bool DecodeObjectRef(const nlohmann::json& j, GameObject*& out, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) return err = "expected an object path", false;
  const std::string path = j.get<std::string>();
  out = ctx.Resolve(path, ctx.current);
  if (!out) return err = "reference \"" + path + "\" leads nowhere", false;
  if (std::string why = ctx.RefuseReference(out); !why.empty()) return err = "reference \"" + path + "\": " + why, false;
  return true;
}

// The caller checks that j is a number first. The negated comparison also rejects NaN, and out
// stays untouched on failure.
bool FloatFromJson(const nlohmann::json& j, float& out) {
  const double v = j.get<double>();
  // Converting a double beyond a float's range is undefined, not infinity.
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace curb
