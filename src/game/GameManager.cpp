/*
 * Sets up the gameplay scene from saved state and then serves its buttons. OnCreate picks the mode
 * and SetUpMode turns it into a level, car, start marker, sky and panels. Restart and Next change
 * the level only through the saved keys and a scene reload, so set-up is the one place where a
 * level is chosen. Panel buttons first show or hide their panel and then recompute the time scale.
 * The static functions reach the live controller through GM and have their own answer for when
 * there is none.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdmobManager.h"
#include "game/LevelSky.h"
#include "game/MyCarScript.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {

// Set in OnCreate and null before that, so users outside the gameplay scene have to check it.
GameManager* GameManager::GM = nullptr;

namespace {
// References left unset in the scene are null and are skipped here, which lets the callers go
// without checks of their own.
void Show(GameObject* o, bool shown) {
  if (o) o->SetShown(shown);
}
}  // namespace

GameManager::~GameManager() {
  // Another controller may already have taken over GM by the time this one is destroyed; its
  // pointer must survive.
  if (GM == this) GM = nullptr;
}

GameObject* GameManager::Entry(const std::vector<GameObject*>& list, int index, const char* listName,
                               std::string_view key) {
  // Has to return before the clamp below: with no entries the upper bound would be -1, under the
  // lower bound of 0, which std::clamp does not allow.
  if (list.empty()) {
    Log::Error(std::string("level: the scene's ") + listName + " list is empty; " + std::string(key) + " " +
               std::to_string(index) + " has nothing to show");
    return nullptr;
  }
  if (index >= 0 && index < static_cast<int>(list.size())) return list[index];
  // In a list of five, a saved 7 becomes 4 and a saved -2 becomes 0. The entry returned can itself
  // be null, so callers still check it.
  int chosen = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  Log::Warning("level: saved " + std::string(key) + " = " + std::to_string(index) + " has no entry in " + listName +
               "; using entry " + std::to_string(chosen));
  return list[chosen];
}

// One mode's row of choices. The starts and levels lists run in parallel, both indexed by the
// level, and root is an index into Modes. The pointers refer to the controller's own members and
// to the saved keys, so a row owns nothing.
struct GameManager::ModeSetup {
  const std::vector<GameObject*>* starts;
  const std::vector<GameObject*>* levels;
  const SavedKey* levelKey;
  int root;
  const SkyMaterial* sky;
  bool fuel, fuelUi, timer, cityItems;
  const char* startsName;
  const char* levelsName;
};

void GameManager::SetUpMode(int mode) {
  // The rows stand in the order of the saved mode number, and the index below is not checked, so
  // callers pass only 0, 1 or 2. Parking names root 2 because its levels are placed in the
  // free-drive world.
  const ModeSetup setups[3] = {
      {&ParkingStartPositions, &ParkingLevels, &keys::ParkingLevel, 2, &MySkyBox_1, false, false, true, false,
       "ParkingStartPositions", "ParkingLevels"},
      {&StuntStartingPositions, &StuntLevel, &keys::StuntLevels, 1, &MySkyBox_2, false, false, false, false,
       "StuntStartingPositions", "StuntLevel"},
      {&FreeModePosition, &FreeModeLevels, &keys::FreeLevels, 2, &MySkyBox_1, true, true, false, true,
       "FreeModePosition", "FreeModeLevels"},
  };
  const ModeSetup& m = setups[mode];
  PrefsStore& prefs = engine().prefs();
  const int saved = Read(prefs, *m.levelKey);
  GameObject* levelRoot = Entry(*m.levels, saved, m.levelsName, m.levelKey->name);
  // The index of the entry shown is saved back, as the mode is, so that the level-complete unlock
  // and Next count on from the level that is played.
  const int level = m.levels->empty() ? saved : std::clamp(saved, 0, static_cast<int>(m.levels->size()) - 1);
  // Written only when clamping changed the index. With an empty list the saved value is kept as it
  // is.
  if (level != saved) Write(prefs, *m.levelKey, level);
  level_ = levelRoot;
  levelIndex_ = level;
  GameObject* car = Entry(Car, Read(prefs, keys::SelectedCar), "Car", keys::SelectedCar.name);
  // Looked up with the corrected level, then clamped again against its own list: if there are
  // fewer markers than levels, the last marker serves the remaining ones.
  GameObject* start = Entry(*m.starts, level, m.startsName, m.levelKey->name);
  if (car) {
    car->SetShown(true);
    if (start) {
      car->SetPosition(start->position());
      car->SetRotation(start->rotation());
    }
  }
  // The root is shown as well as the level.
  if (m.root < static_cast<int>(Modes.size())) Show(Modes[m.root], true);
  Show(levelRoot, true);
  engine().renderSettings().sky = LevelSky::For(levelRoot, *m.sky);
  if (auto* vc = car ? car->GetComponent<VehicleController>() : nullptr) {
    vc->fuelConsumption = m.fuel;
    // The same hook is set in each mode; the flag above it is what differs, on for free drive
    // only.
    vc->fuelStep = &GameManager::FuelStep;
    // A hand-edited scene's rate below zero would fill the tank as the car drives.
    if (!(vc->fuelConsumptionRate >= 0.0f && vc->fuelConsumptionRate <= 100.0f)) {
      // The range test is written negated so that NaN is caught too, since NaN fails both
      // comparisons. Rates of -1, 150 and NaN all end up as the default.
      Log::Warning("GameManager: " + car->path() + " has fuelConsumptionRate " +
                   std::to_string(vc->fuelConsumptionRate) + "; driving with " +
                   std::to_string(VehicleController::kDefaultFuelRate));
      vc->fuelConsumptionRate = VehicleController::kDefaultFuelRate;
    }
  }
  // These are set both ways, so a panel that the scene leaves visible is hidden in a mode that
  // does not use it.
  Show(FuelSystemUI, m.fuelUi);
  Show(TimerPanel, m.timer);
  Show(FreeModeCityItem, m.cityItems);
}

void GameManager::OnCreate() {
  PrefsStore& prefs = engine().prefs();
  Write(prefs, keys::MainMenu, 0);
  AudioManager::PlaySound("OverAllSound");
  Show(WarningTextParent, false);
  Show(SpeedCameraTextParent, false);
  StartSequence(StartPlayFun());
  Show(StartPanel, true);
  Show(Parkind_Loading, false);
  Show(SpeedMeterPanel, true);
  GM = this;
  // A scene reloaded from the pause panel may come in with time still stopped, so set-up starts
  // the clock itself.
  engine().SetTimeScale(1);

  // A stale or edited store must not index past the three mode roots.
  int saved = Read(prefs, keys::ModeSelection);
  if (saved < 0 || saved > 2) {
    int chosen = std::clamp(saved, 0, 2);
    Log::Warning("level: saved ModeSelection = " + std::to_string(saved) + " is not a mode; using mode " +
                 std::to_string(chosen));
    // Saved back because the checks below and NextButton read the mode from the store again.
    Write(prefs, keys::ModeSelection, chosen);
  }
  auto showRoot = [this](int mode) {
    if (mode >= 0 && mode < static_cast<int>(Modes.size())) Show(Modes[mode], true);
  };
  // Each check reads the mode afresh; the parking levels sit inside the free-drive world.
  int mode = Read(prefs, keys::ModeSelection);
  // In mode 0 SetUpMode shows Modes[2], and the two later checks fail and show Modes[0], so
  // parking has both roots up. In modes 1 and 2 the failed checks name the same root that
  // SetUpMode shows.
  if (mode == 0) {
    SetUpMode(0);
    Show(HealthBar, true);
  } else {
    showRoot(mode);
  }
  mode = Read(prefs, keys::ModeSelection);
  if (mode == 1) {
    SetUpMode(1);
    Show(HealthBar, false);
  } else {
    showRoot(mode);
  }
  mode = Read(prefs, keys::ModeSelection);
  if (mode == 2) {
    SetUpMode(2);
    Show(HealthBar, false);
  } else {
    showRoot(mode);
  }
}

void GameManager::OnStart() { AdmobManager::Request(false); }

Sequence GameManager::StartPlayFun() {
  co_await WaitSeconds(3);
  Show(StartPanel, false);
}

// If Failed comes first, a later Completed returns false and changes nothing, while a second
// Failed returns true again.
bool GameManager::EndLevel(LevelEnd end) {
  if (levelEnd_ == LevelEnd::None) levelEnd_ = end;
  return levelEnd_ == end;
}

// Only asks, unlike End, which also records the end and so shuts out the other one.
bool GameManager::MayEnd(LevelEnd end) { return !GM || GM->levelEnd_ == LevelEnd::None || GM->levelEnd_ == end; }

bool GameManager::End(LevelEnd end) { return !GM || GM->EndLevel(end); }

// Call it after the panel has been shown or hidden, because the scale follows from the panels that
// are up at that moment.
void GameManager::ApplyPanelTimeScale() { engine().SetTimeScale(PanelTimeScale()); }

void GameManager::PauseButton() {
  AudioManager::PlaySound("ButtonClickSound");
  Show(LevelPasuePanel, true);
  ApplyPanelTimeScale();
  AdmobManager::Show();
}

void GameManager::ResumeButton() {
  AudioManager::PlaySound("ButtonClickSound");
  Show(LevelPasuePanel, false);
  ApplyPanelTimeScale();  // an empty tank under the pause panel keeps the game stopped
}

// The reload runs OnCreate again, which finds the same saved mode and level, so the level starts
// over.
void GameManager::RestartButton() {
  AudioManager::PlaySound("ButtonClickSound");
  engine().LoadScene("FreeWorldScene");
}

void GameManager::MainMenubutton() {
  engine().LoadScene("MainMenuScene");
  AudioManager::PlaySound("ButtonClickSound");
}

void GameManager::NextButton() {
  AudioManager::PlaySound("ButtonClickSound");
  PrefsStore& prefs = engine().prefs();
  // Without a car script, 100 is taken off first because advance adds 100 back: a saved 500
  // becomes 400 and is written as 500, so the coins stay the same.
  const int score = MyCarScript::CS ? MyCarScript::CS->CurrentScore : SaturatingAdd(Read(prefs, keys::NumberOfCoin), -100);
  auto advance = [&](const SavedKey& key) {
    // The reload comes after this frame: a second press before it would move on a second level.
    if (nextRequested_) return;
    nextRequested_ = true;
    int level = Read(prefs, key);
    // The last level leads to itself, so Next there replays it instead of storing an index past
    // the end.
    Write(prefs, key, level >= keys::kLastLevelIndex ? keys::kLastLevelIndex : level + 1);
    Write(prefs, keys::NumberOfCoin, SaturatingAdd(score, 100));
    engine().LoadScene("FreeWorldScene");
  };
  // Free drive matches neither check, so there the button only makes its sound.
  if (Read(prefs, keys::ModeSelection) == 0) advance(keys::ParkingLevel);
  if (Read(prefs, keys::ModeSelection) == 1) advance(keys::StuntLevels);
}

// Refilling the level is not enough: FuelStep reopens the panel for as long as fuelInput is 0, so
// the input has to be raised here too. The panel is hidden before the time scale is recomputed, or
// it would still count as open.
void GameManager::MyFuelTankFull() {
  if (VehicleController* car = VehicleController::current) {
    car->fuelLevel = 100;
    car->tankCapacity = 100;
    car->fuelInput = 0.5f;
    car->engineRunning = true;
  }
  Show(Fuelpanel, false);
  ApplyPanelTimeScale();
  AudioManager::PlaySound("ButtonClickSound");
  AdmobManager::Show();
}

void GameManager::ResetCar() {
  AudioManager::PlaySound("ButtonClickSound");
  VehicleController* car = VehicleController::current;
  if (!car) return;
  CurrentCar = &car->gameObject();
  // Upright on the heading the car had, and high enough that it comes down on free ground rather
  // than back onto the cone it was thrown against.
  const glm::quat upright = UprightOnHeading(CurrentCar->rotation());
  const glm::vec3 p = CurrentCar->position();
  glm::vec3 to = car->ClearSpotAbove(p, upright);
  // At least one metre above the old position: from a height of 2, a clear spot at 2.4 is raised
  // to 3, while one at 5 is kept.
  to.y = std::max(to.y, p.y + 1.0f);
  car->Teleport(to, upright, false);
  if (MyCarScript::CS) MyCarScript::CS->CarWasReset();
}

glm::quat GameManager::UprightOnHeading(glm::quat rotation) {
  glm::vec3 forward = rotation * glm::vec3(0, 0, -1);
  // A car standing on its nose or tail keeps the heading its roof shows.
  if (glm::length(glm::vec2(forward.x, forward.z)) < 0.1f) forward = rotation * glm::vec3(0, forward.y > 0 ? 1 : -1, 0);
  // Forward is the local minus z axis, hence both minus signs. Facing (0, 0, -1) gives a yaw of 0,
  // and facing (-1, 0, 0) gives 90 degrees, which turns minus z onto minus x.
  const float yaw = std::atan2(-forward.x, -forward.z);
  return glm::angleAxis(yaw, glm::vec3(0, 1, 0));
}

void GameManager::SpeedCameraFun() {
  Show(WarningTextParent, true);
  Show(SpeedCameraTextParent, true);
  if (MyCarScript::CS) Show(MyCarScript::CS->WheelCamera, true);
  Show(CarCamera, false);
  // The speed is rounded to the nearest whole number, so 61.6 reads 62. With no active player the
  // text keeps what it had.
  if (SpeedCameraText && VehicleController::activePlayer)
    SpeedCameraText->text = std::to_string(std::lround(VehicleController::activePlayer->speedKmh()));
  Show(SpeedCameraPanel, true);
  Show(ControlPanel, false);
  Show(SpeedMeterPanel, false);
}

// Reverses each switch made by SpeedCameraFun; a panel or camera added there needs its counterpart
// here.
void GameManager::SpeedCameraButton() {
  AudioManager::PlaySound("ButtonClickSound");
  Show(SpeedCameraPanel, false);
  if (MyCarScript::CS) Show(MyCarScript::CS->WheelCamera, false);
  Show(CarCamera, true);
  Show(SpeedCameraTextParent, false);
  Show(WarningTextParent, false);
  Show(ControlPanel, true);
  Show(SpeedMeterPanel, true);
  ApplyPanelTimeScale();
}

void GameManager::FuelStep(VehicleController& car) {
  if (!GM) return;  // fuel is only ever consumed in the gameplay scene
  if (GM->MyFuelSlider) GM->MyFuelSlider->value = car.fuelLevel;
  // The burn grows with engine speed: 5000 rpm at a rate of 2 uses 0.5 * 2 = 1 unit a second,
  // scaled to one physics step.
  car.fuelLevel -= car.engineRpm() / 10000.0f * car.fuelConsumptionRate * Time::kFixedStep;
  // The inner max keeps the upper bound from dropping below 0 when a capacity is negative, which
  // would break the clamp.
  car.fuelLevel = std::clamp(car.fuelLevel, 0.0f, std::max(car.tankCapacity, 0.0f));
  if (car.fuelLevel <= 0) car.fuelInput = 0;
  // An input of 0 persists until MyFuelTankFull raises it, so each further step shows the panel
  // again.
  if (car.fuelInput == 0) {
    Show(GM->Fuelpanel, true);
    GM->ApplyPanelTimeScale();
  }
}

// CurrentCar is not registered, since ResetCar fills it in during play.
void GameManager::Register(ComponentRegistry& registry) {
  registry.Register<GameManager>("GameManager")
      .Field("LevelPasuePanel", &GameManager::LevelPasuePanel)
      .Field("LevelFailPanel", &GameManager::LevelFailPanel)
      .Field("LevelCompletePanel", &GameManager::LevelCompletePanel)
      .Field("Fuelpanel", &GameManager::Fuelpanel)
      .Field("Modes", &GameManager::Modes)
      .Field("ParkingLevels", &GameManager::ParkingLevels)
      .Field("ParkingStartPositions", &GameManager::ParkingStartPositions)
      .Field("Car", &GameManager::Car)
      .Field("StuntLevel", &GameManager::StuntLevel)
      .Field("StuntStartingPositions", &GameManager::StuntStartingPositions)
      .Field("FreeModeLevels", &GameManager::FreeModeLevels)
      .Field("FreeModePosition", &GameManager::FreeModePosition)
      .Field("MySkyBox_1", &GameManager::MySkyBox_1)
      .Field("MySkyBox_2", &GameManager::MySkyBox_2)
      .Field("MyFuelSlider", &GameManager::MyFuelSlider)
      .Field("Parkind_Loading", &GameManager::Parkind_Loading)
      .Field("ControlPanel", &GameManager::ControlPanel)
      .Field("StartPanel", &GameManager::StartPanel)
      .Field("FuelSystemUI", &GameManager::FuelSystemUI)
      .Field("TimerPanel", &GameManager::TimerPanel)
      .Field("CarCamera", &GameManager::CarCamera)
      .Field("FlashLight", &GameManager::FlashLight)
      .Field("SpeedCameraText", &GameManager::SpeedCameraText)
      .Field("SpeedCameraPanel", &GameManager::SpeedCameraPanel)
      .Field("SpeedCameraTextParent", &GameManager::SpeedCameraTextParent)
      .Field("WarningText", &GameManager::WarningText)
      .Field("WarningTextParent", &GameManager::WarningTextParent)
      .Field("SpeedMeterPanel", &GameManager::SpeedMeterPanel)
      .Field("FreeModeCityItem", &GameManager::FreeModeCityItem)
      .Field("HealthBar", &GameManager::HealthBar)
      .Field("loading_advert_panel", &GameManager::loading_advert_panel)
      .Op("PauseButton", &GameManager::PauseButton)
      .Op("ResumeButton", &GameManager::ResumeButton)
      .Op("RestartButton", &GameManager::RestartButton)
      .Op("MainMenubutton", &GameManager::MainMenubutton)
      .Op("NextButton", &GameManager::NextButton)
      .Op("MyFuelTankFull", &GameManager::MyFuelTankFull)
      .Op("ResetCar", &GameManager::ResetCar)
      .Op("SpeedCameraButton", &GameManager::SpeedCameraButton)
      .Op("SpeedCameraFun", &GameManager::SpeedCameraFun);
}

}  // namespace curb
