#include "platform/browser/Url.h"

#include <algorithm>
#include <cctype>

namespace curb {

std::string EncodeQueryComponent(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool IsHttpBaseAddress(std::string_view address) {
  std::string lower(address.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t hostStart = 0;
  if (lower.rfind("http://", 0) == 0) hostStart = 7;
  if (lower.rfind("https://", 0) == 0) hostStart = 8;
  if (hostStart == 0 || address.size() == hostStart) return false;
  const char first = address[hostStart];
  if (first == '/' || first == ':' || first == '@') return false;
  return std::none_of(address.begin(), address.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f || c == '?' || c == '#' || c == '\\';
  });
}

std::string AddressWithQuery(std::string_view base, std::string_view path, std::string_view key,
                             std::string_view value) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string out(base);
  out += path;
  out += '?';
  out += EncodeQueryComponent(key);
  out += '=';
  out += EncodeQueryComponent(value);
  return out;
}

}  // namespace curb
