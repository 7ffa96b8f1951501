/*
 * Keeps one ghost file per level and decides when a new run replaces it. KeepIfBetter loads the
 * present ghost, compares the two headers, readies the folder and only then writes. LoadGhost
 * gives the same empty result for a missing, unreadable or mismatched file, so a ghost this game
 * cannot use never blocks a new run.
 */
#include "replay/GhostStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "replay/CarFiles.h"

namespace curb {
namespace {

// The folder is ours too: a link or a file in its place is never written through.
bool GhostFolderReady(const std::filesystem::path& dataDir, std::string& why) {
  const std::filesystem::path dir = dataDir / "ghosts";
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link and report the folder behind it as a
  // real one.
  if (::lstat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    why = dir.string() + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a folder");
    return false;
  }
  if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return true;
  why = dir.string() + ": " + std::strerror(errno);
  return false;
}

}  // namespace

std::string GhostLevelName(int mode, int level) {
  if (mode == 0) return "parking-" + std::to_string(level);
  if (mode == 1) return "stunt-" + std::to_string(level);
  // Any other mode gives an empty name.
  return {};
}

std::filesystem::path GhostPath(const std::filesystem::path& dataDir, const std::string& level) {
  return dataDir / "ghosts" / (level + ".json");
}

bool IsBetterRun(const GhostHeader& run, const GhostHeader& kept) {
  // Stars come first: 3 stars in 1500 steps beat 2 stars in 1412. With equal stars and equal steps
  // the answer is false, so the older run stays.
  if (run.stars != kept.stars) return run.stars > kept.stars;
  return run.runSteps < kept.runSteps;
}

std::optional<GhostRun> LoadGhost(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir,
                                  const std::string& level, bool quiet) {
  const std::filesystem::path file = GhostPath(dataDir, level);
  struct stat st {};
  // Only a failed lstat is passed over without a log line; a link with no target still gets past
  // here and on to ReadGhost.
  if (::lstat(file.c_str(), &st) != 0) return std::nullopt;  // no run kept yet
  std::string error;
  std::optional<GhostRun> run = ReadGhost(file, error);
  if (!run) {
    if (!quiet) Log::Warning("ghost: " + Log::Printable(error) + "; it is ignored");
    return std::nullopt;
  }
  if (std::string why = GhostMismatch(run->header, level, CarById(assetsDir, run->header.car).has_value());
      !why.empty()) {
    if (!quiet) Log::Warning("ghost: " + file.string() + " " + why + "; it is ignored");
    return std::nullopt;
  }
  return run;
}

KeepResult KeepIfBetter(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir,
                        const GhostRun& run) {
  // Quiet, because an unusable ghost is simply replaced here; `kept` is then empty and no
  // comparison takes place.
  if (std::optional<GhostRun> kept = LoadGhost(dataDir, assetsDir, run.header.level, /*quiet=*/true);
      kept && !IsBetterRun(run.header, kept->header))
    return KeepResult::NotBetter;
  std::string why;
  if (!GhostFolderReady(dataDir, why)) {
    Log::Warning("ghost: " + Log::Printable(why) + "; the run is not kept");
    return KeepResult::Failed;
  }
  const std::filesystem::path file = GhostPath(dataDir, run.header.level);
  if (!WriteGhost(run, file, why)) {
    Log::Warning("ghost: cannot write " + Log::Printable(why) + "; the kept run stays");
    return KeepResult::Failed;
  }
  Log::Info("ghost: kept the run of " + run.header.level + " in " + std::to_string(run.header.runSteps) + " steps" +
            (run.header.stars > 0
                 ? " (" + std::to_string(run.header.stars) + (run.header.stars == 1 ? " star)" : " stars)")
                 : "") +
            " as the best");
  return KeepResult::Kept;
}

}  // namespace curb
