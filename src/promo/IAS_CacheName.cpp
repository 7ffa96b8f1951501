#include "promo/IAS_CacheName.h"

#include <charconv>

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

std::optional<CacheName> CacheFileName(std::string_view key, int version) {
  // A backslash never separates anything in an address, but it must not reach a file name either.
  if (key.find('\\') != std::string_view::npos) return std::nullopt;
  std::string_view file = key.substr(key.rfind('/') == std::string_view::npos ? 0 : key.rfind('/') + 1);
  if (file.find("..") != std::string_view::npos) return std::nullopt;
  const size_t dot = file.rfind('.');
  CacheName out;
  out.base = std::string(file.substr(0, dot));
  out.extension = dot == std::string_view::npos ? std::string() : std::string(file.substr(dot));
  out.file = out.base + "_" + std::to_string(version) + out.extension;
  if (!IsPlainFileName(out.file)) return std::nullopt;
  return out;
}

}  // namespace curb::ias
