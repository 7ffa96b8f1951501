#pragma once
// A saved run (a ghost file, app --drive FILE) says which level and car it drove: the game sets them
// up, so anyone can play it without naming them. A plain track is played as it always was.

#include <filesystem>
#include <string>

#include "app/CommandLine.h"

namespace curb {

/// When `cl.drive` is a saved run: adds the saved values of its mode, level and car to `cl.prefs`
/// (after the ones given, so the run's own win) and starts in the gameplay scene unless a scene was
/// named. False, with one line in `error`, for a saved run this game must not drive: damaged, of
/// another game version, or of a car it does not have.
bool SetUpSavedRun(CommandLine& cl, const std::filesystem::path& assetsDir, std::string& error);

}  // namespace curb
