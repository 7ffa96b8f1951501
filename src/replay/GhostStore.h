#pragma once
// The best run of each parking and stunt level, kept as a ghost in the data folder's ghosts/ folder
// (ghosts/<level>.json, level "parking-N" or "stunt-N"). A ghost that cannot be used (damaged, of
// another level, game version or car) gets one log line and is passed over as if there were none.

#include <filesystem>
#include <optional>
#include <string>

#include "replay/GhostFile.h"

namespace curb {

/// The level's name in ghost headers and file names: "parking-N" (mode 0), "stunt-N" (mode 1);
/// empty for free drive, which keeps no ghost.
std::string GhostLevelName(int mode, int level);
/// Where the level's ghost is kept.
std::filesystem::path GhostPath(const std::filesystem::path& dataDir, const std::string& level);

/// Whether `run` beats `kept`: more stars, or as many in fewer steps (a run the game did not grade
/// counts no stars).
bool IsBetterRun(const GhostHeader& run, const GhostHeader& kept);

/// The level's ghost when there is one this game can show; one log line (unless `quiet`) when there
/// is one it cannot.
std::optional<GhostRun> LoadGhost(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir,
                                  const std::string& level, bool quiet = false);

enum class KeepResult { Kept, NotBetter, Failed };
/// Writes `run` as its level's ghost when the level has none this game can use or `run` is better
/// (IsBetterRun); otherwise leaves the kept one as it is. One log line when it writes or fails; a
/// kept ghost it cannot use was reported when the level loaded it.
KeepResult KeepIfBetter(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir,
                        const GhostRun& run);

}  // namespace curb
