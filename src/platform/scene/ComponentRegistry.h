#pragma once
// Component types by name: how to make one, which fields a scene file may set, and which operations
// buttons and delayed invocations may call by name. Every type is registered once at start-up.
//
//   reg.Register<GameManager>("GameManager")
//       .Field("LevelPasuePanel", &GameManager::LevelPasuePanel)
//       .Op("PauseButton", &GameManager::PauseButton);

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

// Which notifications a type overrides, so the engine can keep short dispatch lists.
enum Notifications : uint32_t {
  kWantsUpdate = 1u << 0,
  kWantsFixedStep = 1u << 1,
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> decode;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> ops;
  std::map<std::string, std::function<void(Component&, int)>, std::less<>> intOps;
  uint32_t notifications = 0;

  const FieldInfo* FindField(std::string_view field) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Field(const char* name, F B::*member) {
    info_.fields.push_back(FieldInfo{
        name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
          return FieldCodec<F>::Decode(j, static_cast<T&>(c).*member, ctx, err);
        }});
    return *this;
  }
  template <class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Op(const char* name, void (B::*fn)()) {
    info_.ops[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  template <class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& Op(const char* name, void (B::*fn)(int)) {
    info_.intOps[name] = [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); };
    return *this;
  }

 private:
  TypeInfo& info_;
};

class ComponentRegistry {
 public:
  /// The registry the scene loader uses.
  static ComponentRegistry& Global();

  template <class T>
  TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->make = [] { return std::unique_ptr<Component>(new T()); };
    // A type that does not declare the notification inherits Component's empty one.
    if (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) info->notifications |= kWantsUpdate;
    if (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>)
      info->notifications |= kWantsFixedStep;
    TypeInfo& ref = *info;
    Add(std::move(info));
    return TypeBuilder<T>(ref);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }

 private:
  void Add(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace curb
