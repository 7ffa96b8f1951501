/*
 * Keeps one table of layer names for the whole process, filled from a JSON list and searched by
 * name or by number. Load clears the table before it reads, so whichever way it fails, layer 0 is
 * "Default" and the rest are unnamed.
 */
#include "platform/scene/Layers.h"

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace curb::Layers {
namespace {

constexpr size_t kMaxBytes = 64 * 1024;  // 32 names

std::array<std::string, kCount>& Names() {
  static std::array<std::string, kCount> names{"Default"};
  return names;
}

}  // namespace

void Load(const std::filesystem::path& file) {
  auto& names = Names();
  names.fill("");
  names[0] = "Default";
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;  // every layer unnamed
  std::string why;
  std::optional<std::string> text = ReadFileBounded(file, kMaxBytes, why);
  if (!text) {
    Log::Error("layers: " + file.string() + " " + why + "; using only \"Default\"");
    return;
  }
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_array() || j.size() > kCount) {
    Log::Error("layers: " + file.string() + " is not a list of up to 32 names; using only \"Default\"");
    return;
  }
  // An entry that is not a text leaves its slot as reset: [null, "Coins"] keeps "Default" at 0.
  for (size_t i = 0; i < j.size(); ++i)
    if (j[i].is_string()) names[i] = j[i].get<std::string>();
}

int NameToLayer(std::string_view name) {
  // Unnamed layers hold "", so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return "";
  return Names()[layer];
}

}  // namespace curb::Layers
