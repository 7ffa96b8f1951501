#pragma once
// Reading a whole data file with a bound: only a regular file is read, never a FIFO that would block,
// a device that never ends or a directory, and never more than the caller's limit.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace curb {

/// The bytes of `file`, or nothing with `why` set to a few words ("is a directory", "is not a
/// regular file", "is larger than N bytes", "cannot be read (...)").
std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, size_t maxBytes, std::string& why);

}  // namespace curb
