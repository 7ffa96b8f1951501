/*
 * Reads car descriptions from the JSON files in the cars folder, either by scanning for a garage
 * index or by opening the one named by an id. Both ways go through ReadCar, which insists on an
 * index and a model and leaves defaults for the rest.
 */
#include "replay/CarFiles.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/FileRead.h"

namespace curb {
namespace {

constexpr size_t kMaxCarFileBytes = 64u << 10;

std::optional<CarLook> ReadCar(const std::filesystem::path& file) {
  std::string why;
  const std::optional<std::string> text = ReadFileBounded(file, kMaxCarFileBytes, why);
  if (!text) return std::nullopt;
  // With exceptions off, broken JSON yields a discarded value, which the is_object test below
  // turns away.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object() || !j.contains("index") || !j["index"].is_number_integer() || !j.contains("model") ||
      !j["model"].is_string())
    return std::nullopt;
  CarLook car;
  car.id = file.stem().string();
  car.index = j["index"].get<int>();
  car.model = j["model"].get<std::string>();
  // A paint entry that is not a number keeps its default while the others are taken.
  if (auto p = j.find("paint"); p != j.end() && p->is_array() && p->size() == 4)
    for (int i = 0; i < 4; ++i)
      if ((*p)[i].is_number()) car.paint[i] = (*p)[i].get<float>();
  if (auto t = j.find("tuning"); t != j.end() && t->is_object()) {
    auto number = [&](const char* key, float& into) {
      if (auto v = t->find(key); v != t->end() && v->is_number()) into = v->get<float>();
    };
    number("wheelBase", car.wheelBase);
    number("track", car.track);
    if (auto h = t->find("chassisHalfExtents"); h != t->end() && h->is_array() && h->size() == 3 && (*h)[1].is_number())
      car.chassisHalfHeight = (*h)[1].get<float>();
  }
  return car;
}

}  // namespace

std::optional<CarLook> CarAtIndex(const std::filesystem::path& assetsDir, int index) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "cars", ec)) {
    if (entry.path().extension() != ".json") continue;
    // An unreadable car is passed over and the search goes on. Directory order is unspecified, so
    // indexes must be unique for a predictable answer.
    if (auto car = ReadCar(entry.path()); car && car->index == index) return car;
  }
  return std::nullopt;
}

std::optional<CarLook> CarById(const std::filesystem::path& assetsDir, const std::string& id) {
  // The id becomes part of a path, so a separator could lead out of the cars folder.
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return std::nullopt;
  return ReadCar(assetsDir / "cars" / (id + ".json"));
}

}  // namespace curb
