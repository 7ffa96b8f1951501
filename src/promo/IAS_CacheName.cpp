#include "promo/IAS_CacheName.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "platform/file/FileFolder.h"

namespace curb::ias {

ImageAddress SplitImageAddress(std::string_view address) {
  ImageAddress out;
  const size_t q = address.find('?');
  out.key = std::string(address.substr(0, q));
  if (q == std::string_view::npos) return out;
  std::string_view part = address.substr(q + 1);
  part = part.substr(0, part.find('?'));
  int32_t v = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
  // The whole part must be the number: "v=3" or "12abc" are not versions.
  if (ec == std::errc() && end == part.data() + part.size() && !part.empty()) out.version = v;
  return out;
}

std::optional<CacheName> CacheFileName(std::string_view key, int version, bool distinguish) {
  // A backslash never separates anything in an address, but it must not reach a file name either.
  if (key.find('\\') != std::string_view::npos) return std::nullopt;
  std::string_view file = key.substr(key.rfind('/') == std::string_view::npos ? 0 : key.rfind('/') + 1);
  if (file.find("..") != std::string_view::npos) return std::nullopt;
  const size_t dot = file.rfind('.');
  CacheName out;
  out.base = std::string(file.substr(0, dot));
  out.extension = dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
  std::string tag;
  if (distinguish) {
    // FNV-1a of the whole key: stable across runs and machines, so the file is found next launch.
    uint32_t h = 2166136261u;
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    char hex[10];
    std::snprintf(hex, sizeof hex, "-%08x", h);
    tag = hex;
  }
  out.file = out.base + "_" + std::to_string(version) + tag + out.extension;
  if (!IsPlainFileName(out.file)) return std::nullopt;
  return out;
}

std::set<std::string> CollidingNames(const std::vector<ImageAddress>& addresses) {
  std::map<std::string, std::set<std::string>> keysByName;
  for (const ImageAddress& a : addresses)
    if (auto name = CacheFileName(a.key, a.version)) keysByName[name->file].insert(a.key);
  std::set<std::string> out;
  for (const auto& [name, keys] : keysByName)
    if (keys.size() > 1) out.insert(name);
  return out;
}

}  // namespace curb::ias
