#pragma once
// The one check for an address that a setting names (a store, an ad server, a collector, a page, a
// feed): libcurl's URL parser decides what the address is, the rules what the setting takes.
// Schemes are compared without regard to case; what passes comes back with its scheme in lower case,
// so the code behind it may compare prefixes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace curb {

/// What a setting's address may be.
struct UrlRules {
  std::span<const std::string_view> schemes;  ///< lower-case names; "file" means file:/// (no host)
  bool query = true;  ///< a query or a fragment may follow; false for a base that paths are appended to
};

/// `address` when it is an absolute address of one of the rules' schemes: "<scheme>://" then a host
/// (file: "file:///" and a path), no blanks, control characters or backslashes, and no query or
/// fragment unless the rules allow them. Gives the address with its scheme in lower case, else
/// nothing and `why` (a short clause: "it has a query").
std::optional<std::string> CheckUrl(std::string_view address, const UrlRules& rules, std::string* why = nullptr);

/// The rules in words for messages: "an http, https or file:/// address without a query".
std::string DescribeUrlRules(const UrlRules& rules);

}  // namespace curb
