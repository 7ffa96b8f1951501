/*
 * Builds web addresses by text work alone, sharing no state between calls. AddressWithQuery
 * encodes key and value through EncodeQueryComponent but takes base and path as they stand, and
 * ResolveAddress asks HasScheme about both its arguments before joining them.
 */
#include "platform/browser/Url.h"

#include <algorithm>
#include <cctype>

namespace curb {

std::string EncodeQueryComponent(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // isalnum is undefined for negative char values, and kHex needs indexes 0 to 15: byte 0xC3
    // splits into 12 and 3, giving %C3.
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

bool HasScheme(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
    return false;
  // A '/' before the colon fails here, so a path such as a/b:c has no scheme.
  return std::all_of(address.begin(), address.begin() + static_cast<long>(colon), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

std::string ResolveAddress(std::string_view base, std::string_view reference) {
  if (reference.empty() || HasScheme(reference) || !HasScheme(base)) return std::string(reference);
  // Only plain downward paths are taken; anything climbing out is left for the download to refuse.
  if (reference.find("..") != std::string_view::npos || reference.rfind("//", 0) == 0) return std::string(reference);
  // npos is the largest size_t, so min picks the earlier mark, or keeps the whole base when
  // neither occurs. A '/' left inside a query would mislead the rfind below.
  base = base.substr(0, std::min(base.find('?'), base.find('#')));
  if (reference.front() == '/') {
    // Scheme and authority of the base, then the reference's own path.
    const size_t authority = base.find("//");
    const size_t pathStart = authority == std::string_view::npos ? base.find(':') + 1 : base.find('/', authority + 2);
    return std::string(base.substr(0, pathStart == std::string_view::npos ? base.size() : pathStart)) +
           std::string(reference);
  }
  return std::string(base.substr(0, base.rfind('/') + 1)) + std::string(reference);
}

}  // namespace curb
