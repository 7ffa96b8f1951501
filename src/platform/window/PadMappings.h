#pragma once
// Extra game-controller mappings, so that a pad SDL does not know by itself can be used: lines in
// SDL's mapping format ("GUID,name,a:b0,b:b1,...,platform:Linux,") from "gamecontrollerdb.txt" in the
// data folder and from the file named by SDL_GAMECONTROLLERCONFIG_FILE. A file that cannot be read or
// holds nothing usable gets one log line and changes nothing; the pads keep SDL's own mappings.

#include <filesystem>

namespace curb {

inline constexpr const char* kPadMappingFile = "gamecontrollerdb.txt";  ///< in the data folder

/// Adds the mappings in `file` (SDL's game-controller subsystem must be up); a pad already plugged in
/// that a new mapping names arrives as a controller. Comments and lines for another platform are
/// passed over. Logs one line; returns how many mappings were taken.
int AddPadMappings(const std::filesystem::path& file);

/// The data folder's gamecontrollerdb.txt when there is one, then $SDL_GAMECONTROLLERCONFIG_FILE
/// when set. Returns how many mappings were taken.
int LoadPadMappings(const std::filesystem::path& dataDir);

}  // namespace curb
