#pragma once
// A ghost: one run of a level, kept so that a later try can race it and the viewer can show it. The
// file is a recorded drive (app/Track.h) with two more keys that a plain replay passes over:
//   {"ghost": {"level": "parking-3", "car": "coupe", "version": "0.1.0", "date": "2027-01-02T09:41:07Z",
//              "runSteps": 1412, "stars": 2},
//    "steps": [...the inputs, by physics step...],
//    "poses": [[x, y, z, qx, qy, qz, qw], ...one per physics step...]}
// The inputs let anyone drive the run again with --drive; the poses let the ghost car and the viewer
// show it without touching the physics, so the player's car runs exactly as it would alone.

#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Track.h"

namespace curb {

/// A run longer than this is not kept: ten minutes of poses.
inline constexpr int kMaxGhostSteps = 60 * 60 * 10;
/// How long a saved run's inputs go on after its finish: 4 s, past the complete panel's wait.
inline constexpr int kGhostAfterSteps = 4 * 60;
/// A ghost file is at most this big (ten minutes of poses and inputs take about 2.5 MiB).
inline constexpr std::size_t kMaxGhostBytes = 6u << 20;

struct GhostHeader {
  std::string level;    ///< "parking-N" or "stunt-N", N from 0
  std::string car;      ///< the car's id: its file's name in assets/cars
  std::string version;  ///< the game version that drove it
  std::string date;     ///< UTC, ISO 8601
  int runSteps = 0;     ///< physics steps from the start of the level to its completion
  int stars = 0;        ///< the level's grade for the run, 1 to 3; 0 when it was not graded
};

struct GhostPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct GhostRun {
  GhostHeader header;
  Track track;
  std::vector<GhostPose> poses;  ///< the car at the start of each physics step of the run
};

/// The version this game writes into its ghosts and asks of the ghosts it reads.
const char* GameVersion();
/// The current UTC time as the header's date.
std::string GhostDate();

/// The file's text.
std::string GhostText(const GhostRun& run);
/// Reads a ghost's text with the checks of any track, then its header and poses. Nothing, with
/// "FILE: reason" in `error`, when any of them is wrong.
std::optional<GhostRun> ParseGhost(const std::string& text, const std::string& fileName, std::string& error);
/// Reads a ghost file of the data folder: never through a link, never more than kMaxGhostBytes.
std::optional<GhostRun> ReadGhost(const std::filesystem::path& file, std::string& error);
/// Writes `run` as `file` so that a crash at any moment leaves the old file or the new one, never a
/// part: the text goes to a temporary file beside it, is pushed to the disk, then renamed over it.
bool WriteGhost(const GhostRun& run, const std::filesystem::path& file, std::string& error);

/// Why a ghost must not be shown for `level` in this game: another level, another game version, or
/// a car this game does not have (`carKnown` false). Empty when it may.
std::string GhostMismatch(const GhostHeader& header, const std::string& level, bool carKnown);

}  // namespace curb
