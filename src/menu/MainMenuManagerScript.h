#pragma once
// The controller of the menu scene. It moves the player through the panels (main, garage, mode
// selection, the chosen mode's level panel, options, exit dialog), writes the choices to the saved
// keys, applies the control scheme and graphics quality, opens the store's pages, asks the ad
// service for interstitials and the cross-promotion manager for fresh banners, and finally loads
// "FreeWorldScene" in the background behind the loading screen while the menu keeps running.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
struct SavedKey;
class SceneLoadOp;
class UiSlider;
class UiText;

class MainMenuManagerScript : public Component {
 public:
  static MainMenuManagerScript* instance;  ///< the live menu controller; null once it is gone

  GameObject* MainMenuPanel = nullptr;
  GameObject* ModeSelectionPanel = nullptr;
  GameObject* CarSelectionPanel = nullptr;
  GameObject* OptionPanel = nullptr;
  GameObject* ExitPanel = nullptr;
  std::vector<GameObject*> GarageItem;  ///< shown only while the garage and the panels beyond it are open
  GameObject* MainMenuCamera = nullptr;
  GameObject* GarageCamera = nullptr;
  std::vector<GameObject*> Modes;  ///< level panel of each mode: 0 parking, 1 stunt, 2 free drive
  GameObject* MainMenuCar = nullptr;
  UiText* TotalPoints = nullptr;  ///< balance on the main panel
  UiText* garageText = nullptr;   ///< balance in the garage
  GameObject* LoadingScreen = nullptr;
  UiSlider* LoadingSlider = nullptr;
  UiText* LoadingText = nullptr;  ///< "0%" .. "100%"
  GameObject* SteeringButton = nullptr;  ///< control-scheme buttons: a UiButton or UiImage takes the sprite
  GameObject* ArrowButton = nullptr;
  GameObject* GyroButton = nullptr;
  std::string SteeringOn, SteeringOff, ArrowOn, ArrowOff, GyroOn, GyroOff;  ///< sprite names
  GameObject* LowButton = nullptr;  ///< graphics-quality buttons
  GameObject* MediumButton = nullptr;
  GameObject* HighButton = nullptr;
  GameObject* UltraButton = nullptr;
  std::string LowOn, LowOff, MediumOn, MediumOff, HighOn, HighOff, UltraOn, UltraOff;  ///< sprite names
  GameObject* loading_advert_panel = nullptr;  ///< shown by the ad service while an advert loads

  /// Name of the gameplay scene the level buttons load.
  static constexpr const char* kGameplayScene = "FreeWorldScene";

  ~MainMenuManagerScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  // Main panel.
  void StartBTN();
  void OptionBTN();
  void OptionBack();
  void ExitBTN();
  void ExitNoBTN();
  void ExitYesBTN();
  void MoreGames();
  void OpenLink();
  void Rate_us();
  void CallModeAd();

  // Garage and mode selection.
  void CarSelectionBack();
  void CarS(int CarSNum);
  void ModeSelectionBack();
  void ModeSelection(int ModeIndex);
  void BackParkingPanel();
  void BackStuntPanel();
  void BackFreeWorldPanel();

  // Level choice: each writes its level key and loads the gameplay scene.
  void ParkingLevel(int Parkingnum);
  void StuntLevel(int Stuntnum);
  void FreeLevels(int Freenum);

  // Options.
  void SteeringWheelControl();
  void ArrowControl();
  void GyroControl();
  void LowGraphic();
  void MediumGraphic();
  void HighGraphic();
  void UltraGraphic();

  /// The background load of the gameplay scene behind the loading screen.
  Sequence MySceneAsync();

  static void Register(ComponentRegistry& registry);

 private:
  void SetGarageShown(bool shown);
  /// Sets the quality and lights its button; `save` keeps it for later visits and launches.
  void SetQuality(int level, GameObject* selected, bool save);
  /// The start of a visit: the saved quality, the run's own, or Medium.
  void ShowQuality();
  void SetControlScheme(int scheme, GameObject* selected);
  /// The "on" look for `selected` (null: none), the "off" look for the others of its row.
  void LightScheme(int scheme, GameObject* selected);
  void LightQuality(GameObject* selected);
  /// The Options button of a quality level (null for the levels Options has none for).
  GameObject* QualityButton(int level) const;
  void ShowMode(int mode, bool shown);
  void StartLoading();
  /// A level button: saves the level under its mode's key, loads the gameplay scene in the background.
  void PlayLevel(const SavedKey& levelKey, int level, int parkingMode);

  std::shared_ptr<SceneLoadOp> load_;  ///< the load MySceneAsync started
  int litQuality_ = -1;  ///< the quality level the Options ticks show
  int litScheme_ = -1;   ///< the control scheme they show; -1 before Options is first shown
};

}  // namespace curb
