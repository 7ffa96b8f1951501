/*
 * Gives the process one temporary folder, created on the first call and reused after that, writes
 * bytes to files, and cuts a fuzz input in two at a marker. A folder or file that cannot be
 * written ends in an abort, so callers get no error value to check.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"

namespace curb::fuzz {

const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "curb-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Broken("cannot make a scratch folder");
    Log::SetStderr(false);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Scratch(), ec);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Broken("cannot write " + file.string());
}

std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find("\n@@\n");
  if (cut == std::string_view::npos) return {all, {}};
  // Skips the four marker bytes: "a\n@@\nb" gives "a" and "b". Both views point into the caller's
  // data and must not outlive it.
  return {all.substr(0, cut), all.substr(cut + 4)};
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace curb::fuzz
