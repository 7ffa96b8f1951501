#include "game/LevelSummary.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "state/SavedKeys.h"

namespace curb {

std::string LevelSummary(Engine& engine) {
  nlohmann::json j;
  PrefsStore& prefs = engine.prefs();
  const int mode = Read(prefs, keys::ModeSelection);
  j["scene"] = engine.sceneName();
  j["mode"] = mode;
  const SavedKey* levelKey = mode == 1 ? &keys::StuntLevels : mode == 2 ? &keys::FreeLevels : &keys::ParkingLevel;
  j["level"] = Read(prefs, *levelKey);
  j["coins"] = Read(prefs, keys::NumberOfCoin);
  j["timeScale"] = engine.timeScale();
  if (MyCarScript* car = MyCarScript::CS) {
    j["score"] = car->CurrentScore;
    j["hearts"] = car->Health;
  }
  if (TimerScript* t = TimerScript::timer) {
    j["timeLeft"] = t->timeRemaining;
    j["timerRunning"] = t->timerIsRunning;
  }
  if (VehicleController* v = VehicleController::current) {
    j["speedKmh"] = v->speedKmh();
    j["fuel"] = v->fuelLevel;
    const glm::vec3 p = v->gameObject().position();
    j["carPosition"] = {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100, std::round(p.z * 100) / 100};
  }
  nlohmann::json panels = nlohmann::json::array();
  if (GameManager* gm = GameManager::GM) {
    const std::pair<const char*, GameObject*> all[] = {
        {"StartPanel", gm->StartPanel},         {"LevelPasuePanel", gm->LevelPasuePanel},
        {"LevelFailPanel", gm->LevelFailPanel}, {"LevelCompletePanel", gm->LevelCompletePanel},
        {"Fuelpanel", gm->Fuelpanel},           {"Parkind_Loading", gm->Parkind_Loading},
        {"SpeedCameraPanel", gm->SpeedCameraPanel}};
    for (auto [name, obj] : all)
      if (obj && obj->shown()) panels.push_back(name);
  }
  j["panels"] = panels;
  // A scene name comes from the command line or a file and need not be UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace curb
