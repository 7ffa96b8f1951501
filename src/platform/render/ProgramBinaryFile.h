#pragma once
// A linked GL program kept in the data folder as the driver gave it, so a later start skips compiling
// it. The driver only takes back its own binaries: the file names the game version, the driver
// (vendor, renderer and version strings) and a hash of the program's sources, and a file that differs
// in any of them is refused before the driver sees it. No GL here: the header is plain bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace curb {

/// What a kept binary must have been made by and from.
struct ProgramBinaryKey {
  std::string gameVersion;
  std::string driver;      ///< vendor / renderer / version as the GL reports them
  uint64_t sourceHash = 0;  ///< ProgramSourceHash of the program's stages
};

struct ProgramBinary {
  uint32_t format = 0;  ///< the driver's binary format enum
  std::string bytes;
};

/// FNV-1a over the program's name and both stages, so any edit to a shader changes it.
uint64_t ProgramSourceHash(std::string_view name, std::string_view vertex, std::string_view fragment);

/// The file's contents: a short text header, then the driver's bytes.
std::string EncodeProgramBinary(const ProgramBinaryKey& key, const ProgramBinary& binary);

/// The binary in `file` when it was made for `want`; otherwise nothing, with the reason in `why`
/// ("made by game version 0.0.9", "made for another driver (...)", "its shaders have changed",
/// "not a program binary", "cut short").
std::optional<ProgramBinary> DecodeProgramBinary(std::string_view file, const ProgramBinaryKey& want, std::string* why);

}  // namespace curb
