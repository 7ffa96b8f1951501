#pragma once
// The name a player gives a saved run becomes a file in the data folder's replays/ folder, so it is
// cut down to letters, digits, '-' and '_' (no path separator, no dot, nothing that leaves the
// folder), at most kMaxRunName long.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace curb {

inline constexpr std::size_t kMaxRunName = 40;

/// `typed` with every other character left out and cut to kMaxRunName; empty when nothing is left.
std::string SanitizeRunName(std::string_view typed);
/// replays/<name>.json in the data folder, for a sanitised, non-empty name.
std::filesystem::path SavedRunPath(const std::filesystem::path& dataDir, const std::string& name);

}  // namespace curb
