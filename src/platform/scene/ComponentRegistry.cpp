#include "platform/scene/ComponentRegistry.h"

#include <cassert>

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

bool DecodeObjectRef(const nlohmann::json& j, GameObject*& out, LoadContext& ctx, std::string& err) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) return err = "expected an object path", false;
  const std::string path = j.get<std::string>();
  out = ctx.Resolve(path, ctx.current);
  if (!out) return err = "reference \"" + path + "\" leads nowhere", false;
  return true;
}

}  // namespace curb
