/*
 * Looks inside the --drive file before launch and, when it is a ghost, turns its header into
 * saved-value overrides for mode, level and car. A file without the "ghost" key passes through
 * untouched with true. The overrides are added only after the checks, so a refused run leaves the
 * command line as it was.
 */
#include "replay/SavedRunSetup.h"

#include <charconv>

#include "platform/core/FileRead.h"
#include "replay/CarFiles.h"
#include "replay/GhostFile.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

// "parking-N" or "stunt-N": the mode and the level.
bool LevelOf(const std::string& name, int& mode, int& level) {
  std::string_view number;
  if (name.rfind("parking-", 0) == 0)
    mode = 0, number = std::string_view(name).substr(8);
  else if (name.rfind("stunt-", 0) == 0)
    mode = 1, number = std::string_view(name).substr(6);
  else
    return false;
  // from_chars skips no leading space, and the end test refuses trailing text: "parking-7" gives
  // mode 0 and level 7, while "parking-7x" and "parking-20" fail, 19 being the last index.
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), level);
  return ec == std::errc() && end == number.data() + number.size() && level >= 0 && level <= keys::kLastLevelIndex;
}

}  // namespace

bool SetUpSavedRun(CommandLine& cl, const std::filesystem::path& assetsDir, std::string& error) {
  if (cl.drive.empty()) return true;
  std::string why;
  const std::optional<std::string> text = ReadFileBounded(cl.drive, kMaxTrackBytes, why);
  // The track reader reports an unreadable file as it always has.
  if (!text || text->find("\"ghost\"") == std::string::npos) return true;
  std::optional<GhostRun> run = ParseGhost(*text, cl.drive, error);
  if (!run) return false;
  const std::optional<CarLook> car = CarById(assetsDir, run->header.car);
  int mode = 0, level = 0;
  if (!LevelOf(run->header.level, mode, level)) {
    error = cl.drive + ": names no level of this game (\"" + run->header.level + "\")";
    return false;
  }
  // Must come before car->index is read: a car that was not found has to be turned away here.
  if (std::string mismatch = GhostMismatch(run->header, run->header.level, car.has_value()); !mismatch.empty()) {
    error = cl.drive + ": " + mismatch;
    return false;
  }
  cl.prefs.emplace_back(std::string(keys::ModeSelection.name), mode);
  cl.prefs.emplace_back(std::string(mode == 0 ? keys::ParkingLevel.name : keys::StuntLevels.name), level);
  cl.prefs.emplace_back(std::string(keys::SelectedCar.name), car->index);
  // A scene still equal to the default counts as not named.
  if (cl.scene == CommandLine().scene) cl.scene = "FreeWorldScene";
  return true;
}

}  // namespace curb
