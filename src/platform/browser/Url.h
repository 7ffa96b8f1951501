#pragma once
// Building web addresses from parts that may hold any text.

#include <string>
#include <string_view>

namespace curb {

/// Percent-encodes a query key or value: everything but A-Z a-z 0-9 - . _ ~ becomes %XX (UTF-8 bytes).
std::string EncodeQueryComponent(std::string_view text);

/// base (trailing '/' dropped) + path + "?" + key "=" value, key and value encoded.
std::string AddressWithQuery(std::string_view base, std::string_view path, std::string_view key,
                             std::string_view value);

/// True when `address` starts with a scheme ("name:" of letters, digits, + - .).
bool HasScheme(std::string_view address);

/// A relative reference ("banners/a.png", "/x/b.png") taken against `base` (a feed's own address);
/// an address with a scheme, or a reference with a ".." segment, comes back unchanged.
std::string ResolveAddress(std::string_view base, std::string_view reference);

}  // namespace curb
