/*
 * Builds two JSON snapshots of the running game, one per frame for telemetry and one for the level
 * as a whole. Both read the live car, timer, vehicle and panels through their static pointers and
 * change nothing. Keys that depend on a missing object are left out rather than set to null, so a
 * reader must allow for their absence.
 */
#include "game/LevelSummary.h"

#include <cmath>

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/scene/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "state/SavedKeys.h"

namespace curb {

namespace {

// Rounds to the nearest multiple of unit: 12.3456 with 0.01 becomes 1234.56, then 1235, then
// 12.35. The unit must not be zero.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

// Lists the panels now showing by their member names. Unset panels are skipped, and without a
// GameManager the result is an empty array, so "panels" is present in both outputs.
nlohmann::json ShownPanels() {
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
  return panels;
}

}  // namespace

std::string TelemetryLine(Engine& engine, long frame) {
  nlohmann::json j;
  j["frame"] = frame;
  j["time"] = Round(engine.time().time, 0.0001);
  if (VehicleController* v = VehicleController::current) {
    const glm::vec3 p = v->gameObject().position();
    j["position"] = {Round(p.x, 0.001), Round(p.y, 0.001), Round(p.z, 0.001)};
    j["speedKmh"] = Round(v->speedKmh(), 0.01);
    const glm::vec3 f = v->gameObject().forward();
    // Both signs are flipped so that -z reads 0 and the angle grows towards -x: a forward of (-1,
    // 0, 0) gives atan2(1, 0), which is 90.
    j["heading"] = Round(glm::degrees(std::atan2(-f.x, -f.z)), 0.01);  // yaw, degrees; 0 faces -z
    j["wheelsOnGround"] = v->wheelsOnGround();
    j["fuel"] = Round(v->fuelLevel, 0.001);
    j["rpm"] = Round(v->engineRpm(), 1);
    j["gear"] = v->gear();
  }
  if (MyCarScript* car = MyCarScript::CS) {
    j["hearts"] = car->Health;
    j["score"] = car->CurrentScore;
  }
  if (TimerScript* t = TimerScript::timer) j["countdown"] = Round(t->timeRemaining, 0.001);
  j["panels"] = ShownPanels();
  // The strict default dump is enough here, because the only strings in this line are literals
  // from this file.
  return j.dump();
}

std::string LevelSummary(Engine& engine) {
  nlohmann::json j;
  PrefsStore& prefs = engine.prefs();
  const int mode = Read(prefs, keys::ModeSelection);
  j["scene"] = engine.sceneName();
  j["mode"] = mode;
  // Each mode saves its level under its own key; a mode other than 1 or 2 reads the parking level.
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
  j["panels"] = ShownPanels();
  // A scene name comes from the command line or a file and need not be UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace curb
