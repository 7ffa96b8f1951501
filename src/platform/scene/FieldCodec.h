#pragma once
// How scene-file values become component fields. Supported: bool, int, float, double, string,
// vec2/vec3/vec4 (arrays), object references (paths), component references (path of the object that
// holds it), lists of any of these, and records that describe their own fields:
//
//   struct Sound { std::string name; float volume = 1;
//     static void Describe(RecordFields<Sound>& f) { f.Field("name", &Sound::name).Field("volume", &Sound::volume); } };

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace curb {

class GameObject;
class Component;

/// Resolves object paths while a scene is being built.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// "/A/B" from the scene root, "./B" or "." from `from`; nullptr when nothing is there.
  virtual GameObject* Resolve(std::string_view path, GameObject* from) = 0;
  /// Empty when `current` may hold a reference to `target`, else why not.
  virtual std::string RefuseReference(GameObject* /*target*/) { return {}; }
  GameObject* current = nullptr;  // the object whose fields are being set
};

/// The double `j` as a float; false when it does not fit (a float cannot hold 1e300).
bool FloatFromJson(const nlohmann::json& j, float& out);

template <class T, class Enable = void>
struct FieldCodec;

bool DecodeObjectRef(const nlohmann::json& j, GameObject*& out, LoadContext& ctx, std::string& err);

template <>
struct FieldCodec<bool> {
  static bool Decode(const nlohmann::json& j, bool& out, LoadContext&, std::string& err) {
    if (!j.is_boolean()) return err = "expected true or false", false;
    out = j.get<bool>();
    return true;
  }
};

template <>
struct FieldCodec<int> {
  static bool Decode(const nlohmann::json& j, int& out, LoadContext&, std::string& err) {
    if (!j.is_number_integer()) return err = "expected a whole number", false;
    // Read as signed 64 bits, an unsigned value past INT64_MAX would wrap to a negative number.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{std::numeric_limits<int>::max()}
                               : j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                     j.get<int64_t>() > std::numeric_limits<int>::max())
      return err = "number out of 32-bit range", false;
    out = static_cast<int>(j.get<int64_t>());
    return true;
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Decode(const nlohmann::json& j, F& out, LoadContext&, std::string& err) {
    if (!j.is_number()) return err = "expected a number", false;
    if constexpr (std::is_same_v<F, float>) {
      if (!FloatFromJson(j, out)) return err = "number out of range", false;
    } else {
      out = j.get<F>();
    }
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Decode(const nlohmann::json& j, std::string& out, LoadContext&, std::string& err) {
    if (!j.is_string()) return err = "expected a text", false;
    out = j.get<std::string>();
    return true;
  }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static bool Decode(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out, LoadContext&,
                     std::string& err) {
    if (!j.is_array() || j.size() != N) return err = "expected an array of " + std::to_string(N) + " numbers", false;
    for (glm::length_t i = 0; i < N; ++i) {
      if (!j[i].is_number() || !FloatFromJson(j[i], out[i]))
        return err = "expected an array of " + std::to_string(N) + " numbers", false;
    }
    return true;
  }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, bool, glm::defaultp>> {
  static bool Decode(const nlohmann::json& j, glm::vec<N, bool, glm::defaultp>& out, LoadContext&,
                     std::string& err) {
    if (!j.is_array() || j.size() != N)
      return err = "expected an array of " + std::to_string(N) + " true or false", false;
    for (glm::length_t i = 0; i < N; ++i) {
      if (!j[i].is_boolean()) return err = "expected an array of " + std::to_string(N) + " true or false", false;
      out[i] = j[i].get<bool>();
    }
    return true;
  }
};

template <>
struct FieldCodec<GameObject*> {
  static bool Decode(const nlohmann::json& j, GameObject*& out, LoadContext& ctx, std::string& err) {
    return DecodeObjectRef(j, out, ctx, err);
  }
};

/// A reference to a component: the path of the object that holds it.
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static bool Decode(const nlohmann::json& j, C*& out, LoadContext& ctx, std::string& err);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Decode(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) return err = "expected a list", false;
    std::vector<T> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Decode(j[i], items[i], ctx, err)) {
        err = "item " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
};

template <class R>
class RecordFields {
 public:
  template <class F>
  RecordFields& Field(const char* name, F R::*member) {
    fields_.push_back({name, [member](R& r, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
                         return FieldCodec<F>::Decode(j, r.*member, ctx, err);
                       }});
    return *this;
  }
  bool Decode(const nlohmann::json& j, R& out, LoadContext& ctx, std::string& err) const {
    if (!j.is_object()) return err = "expected an object", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Entry* e = nullptr;
      for (const Entry& f : fields_)
        if (f.name == it.key()) e = &f;
      if (!e) return err = "unknown field \"" + it.key() + "\"", false;
      if (!e->decode(out, it.value(), ctx, err)) {
        err = "field \"" + it.key() + "\": " + err;
        return false;
      }
    }
    return true;
  }

 private:
  struct Entry {
    std::string name;
    std::function<bool(R&, const nlohmann::json&, LoadContext&, std::string&)> decode;
  };
  std::vector<Entry> fields_;
};

template <class R>
struct FieldCodec<R, std::void_t<decltype(R::Describe(std::declval<RecordFields<R>&>()))>> {
  static bool Decode(const nlohmann::json& j, R& out, LoadContext& ctx, std::string& err) {
    static const RecordFields<R> fields = [] {
      RecordFields<R> f;
      R::Describe(f);
      return f;
    }();
    return fields.Decode(j, out, ctx, err);
  }
};

}  // namespace curb

#include "platform/scene/GameObject.h"

namespace curb {

template <class C>
bool FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>>::Decode(const nlohmann::json& j, C*& out,
                                                                                LoadContext& ctx, std::string& err) {
  GameObject* obj = nullptr;
  if (!DecodeObjectRef(j, obj, ctx, err)) return false;
  if (!obj) {
    out = nullptr;
    return true;
  }
  out = obj->GetComponent<C>();
  if (!out) return err = "object " + obj->path() + " has no component of the expected type", false;
  return true;
}

}  // namespace curb
