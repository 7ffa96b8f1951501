#pragma once
// Reading whole files that come from outside (scenes, prefabs, recorded drives, textures): the
// reader never blocks on a FIFO or a device, refuses anything that is not a regular file and stops
// at a size cap, so a hostile path can neither hang the start nor exhaust memory.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace curb {

/// Reads all of a regular file of at most `maxBytes` bytes. On failure returns nothing and sets
/// `why` to a short reason ("is a directory", "is not a regular file", "is larger than N bytes",
/// "cannot be opened: ...", "cannot be read: ..."). With `followLinks` false a link is refused too
/// ("cannot be opened: Too many levels of symbolic links").
std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& why, bool followLinks = true);

}  // namespace curb
