/*
 * Filters what a player types down to a bare file name and builds the path for it; SavedRunPath
 * does no filtering of its own.
 */
#include "replay/RunName.h"

namespace curb {

std::string SanitizeRunName(std::string_view typed) {
  std::string name;
  for (char c : typed) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Only kept characters count towards the limit: "a b/c" becomes "abc".
    if (kept && name.size() < kMaxRunName) name += c;
  }
  return name;
}

std::filesystem::path SavedRunPath(const std::filesystem::path& dataDir, const std::string& name) {
  return dataDir / "replays" / (name + ".json");
}

}  // namespace curb
