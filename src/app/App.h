#pragma once
// The program: services, the start scene and the frame loop.

#include <filesystem>
#include <map>
#include <string>

#include "app/CommandLine.h"

namespace curb {

/// The data folder: --data-dir, else $XDG_DATA_HOME/curbline when that is an absolute path, else
/// ~/.local/share/curbline, else (no HOME) curbline-data in the working folder.
std::filesystem::path DataFolder(const CommandLine& cl);
/// The assets folder when --assets is not given: <prefix>/share/curbline beside an installed
/// program, else the source tree the build came from.
std::filesystem::path DefaultAssets();

/// Named settings from the command line, else the environment (CURBLINE_STORE_URL, CURBLINE_APP_ID).
std::map<std::string, std::string, std::less<>> Settings(const CommandLine& cl);

/// Runs the game; returns the process exit code (0 done, 1 the start scene could not be loaded).
int RunApp(const CommandLine& cl);

}  // namespace curb
