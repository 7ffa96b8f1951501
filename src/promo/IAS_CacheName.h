#pragma once
// How a banner's image address maps to its cache: the part before the first "?" is the key, the
// number after it the version, and the cache file is <base name>_<version><extension>, so a new
// version becomes a new file. Two keys of one feed whose files share a name (x/banner.png and
// y/banner.png) would share a cache file and show each other's picture: such keys get
// <base name>_<version>-<hash of the key><extension> instead.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace curb::ias {

struct ImageAddress {
  std::string key;  ///< the address before its first "?"
  int version = 0;  ///< between the first and second "?" as a decimal 32-bit number; 0 otherwise
};

ImageAddress SplitImageAddress(std::string_view address);

struct CacheName {
  std::string base;       ///< the key's file name without its extension
  std::string extension;  ///< with its dot; empty when there is none
  std::string file;       ///< base + "_" + version + extension
};

/// The cache file of a key and version; nothing when the name taken from the (downloaded) key
/// could leave the cache folder or is not a usable file name. `distinguish` adds the key's hash.
std::optional<CacheName> CacheFileName(std::string_view key, int version, bool distinguish = false);

/// The plain cache names that more than one distinct key of `addresses` would take.
std::set<std::string> CollidingNames(const std::vector<ImageAddress>& addresses);

}  // namespace curb::ias
