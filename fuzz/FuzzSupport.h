#pragma once
// What the fuzz targets share: a private scratch folder per process and a quiet log.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace curb::fuzz {

/// A folder made with mkdtemp under $TMPDIR at first use, removed when the process exits.
const std::filesystem::path& Scratch();
/// Writes `bytes` to `file`, replacing it.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
/// The input as text, and the part after the first "\n@@\n" (empty if there is none).
std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size);
/// Aborts with a message: a property the target checks did not hold.
[[noreturn]] void Broken(const std::string& what);

}  // namespace curb::fuzz
