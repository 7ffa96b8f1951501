/*
 * Runs the menu scene: button handlers swap which objects are shown, store the player's choice
 * under a saved key and play a click. OnCreate publishes the instance and resets the time scale,
 * then OnStart applies the quality and fills in the balances. The way to a level goes from
 * StartBTN through CarS and ModeSelection to one of three level handlers, which all end in
 * PlayLevel and its background load. Car, mode and level are handed on through the preferences
 * store, as the load itself is given only a scene name. While Options is open, OnUpdate keeps its
 * buttons in step with the engine.
 */
#include "menu/MainMenuManagerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ads/AdmobManager.h"
#include "menu/CoinBalance.h"
#include "menu/StoreLinks.h"
#include "platform/browser/Browser.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "promo/IAS_Manager.h"
#include "state/AudioManager.h"
#include "state/PlayerSettings.h"
#include "state/SavedKeys.h"

namespace curb {

MainMenuManagerScript* MainMenuManagerScript::instance = nullptr;

namespace {

// Null is accepted, so a scene may leave a panel, camera or car unassigned and the handlers still
// run.
void Show(GameObject* o, bool shown) {
  if (o) o->SetShown(shown);
}

void Click() { AudioManager::PlaySound("ButtonClickSound"); }

// The promotion manager is optional; without one the panels change with no banner reset.
void ResetBanners() {
  if (IAS_Manager::Instance) IAS_Manager::Instance->ResetMainBanners();
}

// The option buttons take their look from a sprite on their button or image.
void SetSprite(GameObject* o, const std::string& sprite) {
  // A UiButton is tried first, so on an object with both widgets only the button's sprite changes.
  // An object with neither is left as it is.
  if (!o) return;
  if (auto* b = o->GetComponent<UiButton>()) {
    b->sprite = sprite;
  } else if (auto* i = o->GetComponent<UiImage>()) {
    i->sprite = sprite;
  }
}

}  // namespace

// The comparison matters when a newer menu has already put itself in the reference: the older
// one's end must not clear it.
MainMenuManagerScript::~MainMenuManagerScript() {
  // The ad service looks the menu up through the reference; it must not outlive the menu scene.
  if (instance == this) instance = nullptr;
}

void MainMenuManagerScript::OnCreate() {
  engine().SetTimeScale(1);  // a level may have been left while paused
  Write(engine().prefs(), keys::MainMenu, 1);
  engine().SetSleepTimeout(-1);
  instance = this;
  AudioManager::PlaySound("OverAllSound");
}

// Sets cameras, car and garage items to their main-panel state whatever the scene was saved with.
// The panels are not touched here, so which of them is open at first comes from the scene.
void MainMenuManagerScript::OnStart() {
  // The quality chosen in Options lasts across visits and launches (Medium until one is chosen); a
  // quality given on the command line holds for the run.
  ShowQuality();
  PrefsStore& prefs = engine().prefs();
  if (TotalPoints) TotalPoints->text = std::to_string(ReadCoinBalance(prefs));
  if (garageText) garageText->text = std::to_string(ReadCoinBalance(prefs));
  Show(GarageCamera, false);
  Show(MainMenuCamera, true);
  Show(MainMenuCar, true);
  SetGarageShown(false);
}

void MainMenuManagerScript::SetGarageShown(bool shown) {
  for (GameObject* o : GarageItem) Show(o, shown);
}

// -----------------------------------------------------------------------------------------------
// Panels

void MainMenuManagerScript::StartBTN() {
  // Panels, cameras and the menu car change over in pairs, and CarSelectionBack undoes exactly
  // these. An object added to one of the two handlers needs its counterpart in the other.
  SetGarageShown(true);
  Show(MainMenuPanel, false);
  Show(CarSelectionPanel, true);
  Show(GarageCamera, true);
  Show(MainMenuCamera, false);
  Show(MainMenuCar, false);
  Click();
  AdmobManager::Show();
  ResetBanners();
}

void MainMenuManagerScript::CarSelectionBack() {
  Show(MainMenuPanel, true);
  Show(CarSelectionPanel, false);
  Show(GarageCamera, false);
  Show(MainMenuCamera, true);
  Show(MainMenuCar, true);
  SetGarageShown(false);
  Click();
}

// Leaves the garage camera and items shown under the mode panel. That is why ModeSelectionBack
// only has to swap the two panels to return to the garage.
void MainMenuManagerScript::CarS(int CarSNum) {
  Write(engine().prefs(), keys::Cars, CarSNum);
  Show(CarSelectionPanel, false);
  Show(ModeSelectionPanel, true);
  Click();
  ResetBanners();
}

void MainMenuManagerScript::ModeSelectionBack() {
  Show(CarSelectionPanel, true);
  Show(ModeSelectionPanel, false);
  Click();
}

// An index without a panel does nothing, so the back handlers can use fixed numbers: with two
// entries in Modes, ShowMode(2, false) has no effect.
void MainMenuManagerScript::ShowMode(int mode, bool shown) {
  if (mode >= 0 && mode < static_cast<int>(Modes.size())) Show(Modes[mode], shown);
}

// The index must pass both limits. With one panel in Modes, 1 is refused by the size; with five
// panels, 3 is refused because the modes end at 2. A refused index changes no key and no panel.
void MainMenuManagerScript::ModeSelection(int ModeIndex) {
  // A mode the scene has no panel for would be saved and then set up by the gameplay scene.
  if (ModeIndex < 0 || ModeIndex >= static_cast<int>(Modes.size()) || ModeIndex > 2) {
    Log::Warning("menu: ModeSelection(" + std::to_string(ModeIndex) +
                 ") is not a mode of the menu; the choice is ignored");
    return;
  }
  Write(engine().prefs(), keys::ModeSelection, ModeIndex);
  ShowMode(ModeIndex, true);  // the mode panel stays shown beneath
  Click();
  AdmobManager::Show();
}

// This and the next two handlers hide just the level panel, which uncovers the mode panel that
// ModeSelection left shown. The saved mode stays until another one is chosen.
void MainMenuManagerScript::BackParkingPanel() {
  Click();
  ShowMode(0, false);
}

void MainMenuManagerScript::BackStuntPanel() {
  Click();
  ShowMode(1, false);
}

void MainMenuManagerScript::BackFreeWorldPanel() {
  Click();
  ShowMode(2, false);
}

void MainMenuManagerScript::OptionBTN() {
  Show(MainMenuPanel, false);
  Show(OptionPanel, true);
  Click();
  ResetBanners();
}

void MainMenuManagerScript::OptionBack() {
  Show(MainMenuPanel, true);
  Show(OptionPanel, false);
  Click();
  ResetBanners();
}

void MainMenuManagerScript::ExitBTN() {
  Show(MainMenuPanel, false);
  Show(ExitPanel, true);
  Click();
}

void MainMenuManagerScript::ExitNoBTN() {
  Show(MainMenuPanel, true);
  Show(ExitPanel, false);
  Click();
  ResetBanners();
}

void MainMenuManagerScript::ExitYesBTN() {
  // The app loop ends after this frame and closes the preferences store on its way out.
  Log::Info("menu: the player quits");
  engine().Quit();
  Click();
}

void MainMenuManagerScript::CallModeAd() { AdmobManager::Show(); }

// -----------------------------------------------------------------------------------------------
// Store links

void MainMenuManagerScript::MoreGames() {
  // OpenLink is named by a string here, so renaming it means changing this line and its entry in
  // Register; the compiler will not notice a mismatch.
  Invoke("OpenLink", 0.2);
  Click();
}

void MainMenuManagerScript::OpenLink() { engine().browser().Open(store::DeveloperPageUrl(engine())); }

void MainMenuManagerScript::Rate_us() {
  PrefsStore& prefs = engine().prefs();
  Write(prefs, keys::FuelTank, 10);
  Write(prefs, keys::review, 5);
  engine().browser().Open(store::DetailsPageUrl(engine()));
}

// -----------------------------------------------------------------------------------------------
// Levels and the loading sequence

void MainMenuManagerScript::PlayLevel(const SavedKey& levelKey, int level, int parkingMode) {
  PrefsStore& prefs = engine().prefs();
  Write(prefs, levelKey, level);
  StartSequence(MySceneAsync());
  // The menu's sound stops as the load begins; MySceneAsync starts it again if the load fails.
  AudioManager::StopSound("OverAllSound");
  Click();
  // Written for every level start, also when it is 0: a 1 left by an earlier parking level would
  // otherwise still stand when a stunt or free level is played.
  Write(prefs, keys::parkingmode, parkingMode);
}

void MainMenuManagerScript::ParkingLevel(int Parkingnum) { PlayLevel(keys::ParkingLevel, Parkingnum, 1); }

void MainMenuManagerScript::StuntLevel(int Stuntnum) { PlayLevel(keys::StuntLevels, Stuntnum, 0); }

void MainMenuManagerScript::FreeLevels(int Freenum) { PlayLevel(keys::FreeLevels, Freenum, 0); }

// A coroutine that looks at the load once per frame until it is done, then either ends or puts the
// menu back. Success needs no tidying, because the new scene takes the menu's place.
Sequence MainMenuManagerScript::MySceneAsync() {
  Click();
  load_ = engine().LoadSceneInBackground(kGameplayScene);
  Show(LoadingScreen, true);
  // The menu keeps running while the engine builds the scene; it replaces the menu once built.
  while (!load_->isDone()) {
    // Whole numbers only: 0 for the whole load, 1 once the switch begins.
    const int shown = static_cast<int>(std::floor(load_->progress() / 0.9f));
    Log::Info(std::to_string(shown));
    if (LoadingSlider) LoadingSlider->value = static_cast<float>(shown);
    if (LoadingText) LoadingText->text = std::to_string(shown * 100) + "%";
    // Hands control back to the engine until the next frame. Without it the loop would spin inside
    // one frame and the menu would freeze.
    co_await WaitNextFrame{};
  }
  // A failed load also counts as done, so the loop's end alone does not mean success.
  if (!load_->failed()) co_return;
  // The engine has logged why. Leaving the player on a loading screen that never ends would lose
  // the session; go back to the level panel instead.
  Log::Warning(std::string("menu: ") + kGameplayScene + " could not be loaded; back to the level panel");
  // PlayLevel hid no panel, so removing the loading screen is enough to bring the level panel
  // back. The level and parking keys keep the values just written.
  Show(LoadingScreen, false);
  AudioManager::PlaySound("OverAllSound");
}

// -----------------------------------------------------------------------------------------------
// Options

void MainMenuManagerScript::SetControlScheme(int scheme, GameObject* selected) {
  // The static value is what OnUpdate and the settings screen read, and the key keeps the choice
  // for later. Both have to change together.
  VehicleController::controlScheme = scheme;
  Write(engine().prefs(), keys::ControlScheme, scheme);
  LightScheme(scheme, selected);
  Click();
}

// Records the scheme as shown, then gives every button its on or off sprite. With null selected
// all assigned buttons go off; an unassigned button would equal null too, but SetSprite skips it.
void MainMenuManagerScript::LightScheme(int scheme, GameObject* selected) {
  litScheme_ = scheme;
  SetSprite(SteeringButton, selected == SteeringButton ? SteeringOn : SteeringOff);
  SetSprite(ArrowButton, selected == ArrowButton ? ArrowOn : ArrowOff);
  SetSprite(GyroButton, selected == GyroButton ? GyroOn : GyroOff);
}

void MainMenuManagerScript::LightQuality(GameObject* selected) {
  // Read back from the engine, so the level must be set before this is called. Otherwise the old
  // level would be recorded and OnUpdate would see a difference on the next frame.
  litQuality_ = engine().qualityLevel();
  SetSprite(LowButton, selected == LowButton ? LowOn : LowOff);
  SetSprite(MediumButton, selected == MediumButton ? MediumOn : MediumOff);
  SetSprite(HighButton, selected == HighButton ? HighOn : HighOff);
  SetSprite(UltraButton, selected == UltraButton ? UltraOn : UltraOff);
}

void MainMenuManagerScript::OnUpdate() {
  // The settings screen over Options changes the quality and the scheme too: the ticks follow what is
  // in force, not the button pressed last (no click: nothing was pressed here).
  if (!OptionPanel || !OptionPanel->shown()) return;
  // The light functions record what they show, so the sprites are rewritten once per change and
  // not on every frame.
  if (engine().qualityLevel() != litQuality_) LightQuality(QualityButton(engine().qualityLevel()));
  // litScheme_ starts at -1, so the first update with Options open lights the button of a scheme
  // from 0 to 2 even though no button was pressed.
  if (const int scheme = VehicleController::controlScheme; scheme != litScheme_) {
    // The position is the scheme number and must agree with the three control handlers: 0 arrows,
    // 1 gyro, 2 steering wheel.
    GameObject* const schemes[] = {ArrowButton, GyroButton, SteeringButton};
    LightScheme(scheme, scheme >= 0 && scheme < 3 ? schemes[scheme] : nullptr);
  }
}

GameObject* MainMenuManagerScript::QualityButton(int level) const {
  // Indexed by quality level; levels 0 and 4 have no button, so nothing is lit for them. The
  // assertion stops the build if the highest level in the settings table changes and this list
  // does not.
  GameObject* const buttons[] = {nullptr, LowButton, MediumButton, HighButton, nullptr, UltraButton};
  static_assert(sizeof(buttons) / sizeof(buttons[0]) == size_t(setting::kGraphicsQuality.max + 1));
  return level >= 0 && level <= setting::kGraphicsQuality.max ? buttons[level] : nullptr;
}

void MainMenuManagerScript::SteeringWheelControl() { SetControlScheme(2, SteeringButton); }
void MainMenuManagerScript::ArrowControl() { SetControlScheme(0, ArrowButton); }
void MainMenuManagerScript::GyroControl() { SetControlScheme(1, GyroButton); }

// Passes false for save, so a quality given for this run is applied without replacing the player's
// saved choice.
void MainMenuManagerScript::ShowQuality() {
  const int level = MenuQuality(engine().Setting(kQualityForTheRun, ""), Read(engine().prefs(), keys::GraphicsQuality));
  SetQuality(level, QualityButton(level), false);
}

void MainMenuManagerScript::SetQuality(int level, GameObject* selected, bool save) {
  Click();
  engine().SetQualityLevel(level);
  if (save) Write(engine().prefs(), keys::GraphicsQuality, level);
  LightQuality(selected);
}

// These numbers are positions in QualityButton's list, which is why Ultra is 5 and not 4. A number
// that differs from the list would make ShowQuality light the wrong button.
void MainMenuManagerScript::LowGraphic() { SetQuality(1, LowButton, true); }
void MainMenuManagerScript::MediumGraphic() { SetQuality(2, MediumButton, true); }
void MainMenuManagerScript::HighGraphic() { SetQuality(3, HighButton, true); }
void MainMenuManagerScript::UltraGraphic() { SetQuality(5, UltraButton, true); }

// -----------------------------------------------------------------------------------------------

void MainMenuManagerScript::Register(ComponentRegistry& registry) {
  using M = MainMenuManagerScript;
  // Ties the members to text names. Renaming a member leaves its text as it is, while changing a
  // text breaks whatever refers to it by that name. Helpers such as PlayLevel are not listed.
  registry.Register<M>("MainMenuManagerScript")
      .Field("MainMenuPanel", &M::MainMenuPanel)
      .Field("ModeSelectionPanel", &M::ModeSelectionPanel)
      .Field("CarSelectionPanel", &M::CarSelectionPanel)
      .Field("OptionPanel", &M::OptionPanel)
      .Field("ExitPanel", &M::ExitPanel)
      .Field("GarageItem", &M::GarageItem)
      .Field("MainMenuCamera", &M::MainMenuCamera)
      .Field("GarageCamera", &M::GarageCamera)
      .Field("Modes", &M::Modes)
      .Field("MainMenuCar", &M::MainMenuCar)
      .Field("TotalPoints", &M::TotalPoints)
      .Field("garageText", &M::garageText)
      .Field("LoadingScreen", &M::LoadingScreen)
      .Field("LoadingSlider", &M::LoadingSlider)
      .Field("LoadingText", &M::LoadingText)
      .Field("SteeringButton", &M::SteeringButton)
      .Field("ArrowButton", &M::ArrowButton)
      .Field("GyroButton", &M::GyroButton)
      .Field("SteeringOn", &M::SteeringOn)
      .Field("SteeringOff", &M::SteeringOff)
      .Field("ArrowOn", &M::ArrowOn)
      .Field("ArrowOff", &M::ArrowOff)
      .Field("GyroOn", &M::GyroOn)
      .Field("GyroOff", &M::GyroOff)
      .Field("LowButton", &M::LowButton)
      .Field("MediumButton", &M::MediumButton)
      .Field("HighButton", &M::HighButton)
      .Field("UltraButton", &M::UltraButton)
      .Field("LowOn", &M::LowOn)
      .Field("LowOff", &M::LowOff)
      .Field("MediumOn", &M::MediumOn)
      .Field("MediumOff", &M::MediumOff)
      .Field("HighOn", &M::HighOn)
      .Field("HighOff", &M::HighOff)
      .Field("UltraOn", &M::UltraOn)
      .Field("UltraOff", &M::UltraOff)
      .Field("loading_advert_panel", &M::loading_advert_panel)
      .Op("StartBTN", &M::StartBTN)
      .Op("CarSelectionBack", &M::CarSelectionBack)
      .Op("CarS", &M::CarS)
      .Op("ModeSelectionBack", &M::ModeSelectionBack)
      .Op("ModeSelection", &M::ModeSelection)
      .Op("BackParkingPanel", &M::BackParkingPanel)
      .Op("BackStuntPanel", &M::BackStuntPanel)
      .Op("BackFreeWorldPanel", &M::BackFreeWorldPanel)
      .Op("ParkingLevel", &M::ParkingLevel)
      .Op("StuntLevel", &M::StuntLevel)
      .Op("FreeLevels", &M::FreeLevels)
      .Op("OptionBTN", &M::OptionBTN)
      .Op("OptionBack", &M::OptionBack)
      .Op("SteeringWheelControl", &M::SteeringWheelControl)
      .Op("ArrowControl", &M::ArrowControl)
      .Op("GyroControl", &M::GyroControl)
      .Op("LowGraphic", &M::LowGraphic)
      .Op("MediumGraphic", &M::MediumGraphic)
      .Op("HighGraphic", &M::HighGraphic)
      .Op("UltraGraphic", &M::UltraGraphic)
      .Op("ExitBTN", &M::ExitBTN)
      .Op("ExitNoBTN", &M::ExitNoBTN)
      .Op("ExitYesBTN", &M::ExitYesBTN)
      .Op("MoreGames", &M::MoreGames)
      .Op("OpenLink", &M::OpenLink)
      .Op("Rate_us", &M::Rate_us)
      .Op("CallModeAd", &M::CallModeAd);
}

}  // namespace curb
