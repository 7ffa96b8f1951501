/*
 * Names the run in progress from two sources: the level from the saved mode and level keys, the
 * car from its place in the game manager's car list. If either cannot be settled the result is
 * nullopt, so a caller never gets half an identity.
 */
#include "replay/RunIdentity.h"

#include <algorithm>

#include "game/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/GhostStore.h"
#include "state/SavedKeys.h"

namespace curb {

std::optional<RunIdentity> CurrentRun(Engine& engine) {
  GameManager* gm = GameManager::GM;
  VehicleController* car = VehicleController::current;
  if (!gm || !car) return std::nullopt;
  // The set-up has saved back the level it shows; the car is the entry it showed.
  const int mode = Read(engine.prefs(), keys::ModeSelection);
  // Any mode but 0 reads the stunt key, so refusing free drive is left to the empty-name test
  // below.
  const int level = Read(engine.prefs(), mode == 0 ? keys::ParkingLevel : keys::StuntLevels);
  RunIdentity run{GhostLevelName(mode, level), {}};
  if (run.level.empty()) return std::nullopt;
  auto it = std::find(gm->Car.begin(), gm->Car.end(), &car->gameObject());
  if (it == gm->Car.end()) return std::nullopt;
  std::optional<CarLook> look = CarAtIndex(engine.config().assetsDir, static_cast<int>(it - gm->Car.begin()));
  if (!look) return std::nullopt;
  run.car = std::move(*look);
  return run;
}

}  // namespace curb
