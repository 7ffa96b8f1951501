#pragma once
// How a banner's image address maps to its cache: the part before the first "?" is the key, the
// number after it the version, and the cache file is <base name>_<version><extension>, so a new
// version becomes a new file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
/// could leave the cache folder or is not a usable file name.
std::optional<CacheName> CacheFileName(std::string_view key, int version);

}  // namespace curb::ias
