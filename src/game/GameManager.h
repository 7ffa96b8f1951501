#pragma once
// The controller of the gameplay scene, which hosts all three modes. At set-up it reads the chosen
// mode, level and car, puts the car on the level's start marker and shows that level with the mode's
// panels and sky; during play it serves the in-level buttons and the speed-camera view, and its fuel
// step stops the game when the free-drive car runs dry.

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/RenderSettings.h"

namespace curb {

class ComponentRegistry;
class UiSlider;
class UiText;
class VehicleController;

class GameManager : public Component {
 public:
  static GameManager* GM;  ///< the live controller

  GameObject* LevelPasuePanel = nullptr;
  GameObject* LevelFailPanel = nullptr;
  GameObject* LevelCompletePanel = nullptr;
  GameObject* Fuelpanel = nullptr;
  std::vector<GameObject*> Modes;  ///< 0 parking, 1 stunt, 2 free-drive world
  std::vector<GameObject*> ParkingLevels;
  std::vector<GameObject*> ParkingStartPositions;
  std::vector<GameObject*> Car;  ///< one per garage entry, in garage order, all hidden in the scene
  std::vector<GameObject*> StuntLevel;
  std::vector<GameObject*> StuntStartingPositions;
  std::vector<GameObject*> FreeModeLevels;
  std::vector<GameObject*> FreeModePosition;
  GameObject* CurrentCar = nullptr;  ///< the car last handled by ResetCar
  SkyMaterial MySkyBox_1;            ///< parking and free drive
  SkyMaterial MySkyBox_2;            ///< stunt
  UiSlider* MyFuelSlider = nullptr;
  GameObject* Parkind_Loading = nullptr;
  GameObject* ControlPanel = nullptr;
  GameObject* StartPanel = nullptr;
  GameObject* FuelSystemUI = nullptr;
  GameObject* TimerPanel = nullptr;
  GameObject* CarCamera = nullptr;
  GameObject* FlashLight = nullptr;
  UiText* SpeedCameraText = nullptr;
  GameObject* SpeedCameraPanel = nullptr;
  GameObject* SpeedCameraTextParent = nullptr;
  UiText* WarningText = nullptr;
  GameObject* WarningTextParent = nullptr;
  GameObject* SpeedMeterPanel = nullptr;
  GameObject* FreeModeCityItem = nullptr;
  GameObject* HealthBar = nullptr;
  GameObject* loading_advert_panel = nullptr;

  ~GameManager() override;
  void OnCreate() override;
  void OnStart() override;

  // In-level buttons.
  void PauseButton();
  void ResumeButton();
  void RestartButton();
  void MainMenubutton();
  void NextButton();
  void MyFuelTankFull();
  void ResetCar();
  void SpeedCameraButton();
  /// Opens the speed-camera view (the player vehicle rules call it when a camera fires).
  void SpeedCameraFun();
  Sequence StartPlayFun();

  /// How a parking or stunt level ended. A level ends once: the first end decides, and the other
  /// then neither shows, pays nor unlocks (a car that parks after its hearts ran out has failed).
  enum class LevelEnd { None, Completed, Failed };
  /// Records `end` when the level has not ended yet; true when `end` is the level's end (again).
  bool EndLevel(LevelEnd end);
  LevelEnd levelEnd() const { return levelEnd_; }
  /// The level object being played, set up when the scene is created (null: none in the scene).
  GameObject* level() const { return level_; }
  /// Its index in its mode's list, counted from 0.
  int levelIndex() const { return levelIndex_; }
  /// The live controller's end: true while the level may still end as `end` (no controller: always).
  static bool MayEnd(LevelEnd end);
  /// EndLevel on the live controller (no controller: true).
  static bool End(LevelEnd end);

  /// The fuel step, run by the vehicle controller once per physics step for a car with fuel on.
  static void FuelStep(VehicleController& car);

  static void Register(ComponentRegistry& registry);

  /// The car's rotation righted: pitch and roll 0, the heading it had kept.
  static glm::quat UprightOnHeading(glm::quat rotation);

 private:
  /// The top panel decides: paused under the pause or fuel panel, running otherwise.
  void ApplyPanelTimeScale();
  struct ModeSetup;
  void SetUpMode(int mode);
  /// List entry for a saved index; a stale index is clamped with one log line.
  GameObject* Entry(const std::vector<GameObject*>& list, int index, const char* listName, std::string_view key);
  bool nextRequested_ = false;  ///< Next has asked for the reload of this scene
  LevelEnd levelEnd_ = LevelEnd::None;
  GameObject* level_ = nullptr;
  int levelIndex_ = 0;
};

}  // namespace curb
