#pragma once
// The garage: one car model at a time on a slowly turning stand, with the car's name, four rating
// bars and either "Owned" with the play control or the price with the buy control. A car can be
// bought only when its price is strictly below the balance. Browsing saves "SelectedCar" only for an
// owned car, so leaving the garage on a car not owned keeps the last owned one as the player's car.
// A car not owned says how many coins it still needs, and buying asks for a confirmation first.

#include <vector>

#include "menu/CarScript.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiButton;
class UiSlider;
class UiText;

class CarSelectionScript : public Component {
 public:
  std::vector<GameObject*> CarModel;  ///< the model of each car, same order as Car; one is shown
  int SelectedCar = 0;                ///< the car in view; read from the store at creation
  std::vector<CarScript> Car;         ///< the cars in garage order (also the gameplay scene's order)
  UiButton* BuyButton = nullptr;      ///< shown for a car not owned
  UiText* totalScores = nullptr;      ///< the balance
  float RotateSpeed = 12.0f;          ///< turning of the stand, degrees per second of game time
  UiText* BuyText = nullptr;          ///< "Owned" or the price offer
  UiText* CarNameText = nullptr;
  UiButton* PlayButton = nullptr;     ///< shown for an owned car
  UiSlider* AccelerationSlider = nullptr;
  UiSlider* HorsePowerSlider = nullptr;
  UiSlider* RoadGripSlider = nullptr;
  UiSlider* HandlingSlider = nullptr;
  UiText* NeedText = nullptr;          ///< how many coins the car in view still needs
  GameObject* BuyConfirmPanel = nullptr;  ///< "Buy ... for N coins?" with yes and no
  UiText* ConfirmText = nullptr;

  void OnCreate() override;
  void OnUpdate() override;

  void NextCar();
  void PreviousCar();
  /// The buy control: asks the player to confirm the purchase of the car in view.
  void AskToBuy();
  /// The confirmation's no.
  void CancelBuy();
  /// Buys the car in view: its key = 1, "SelectedCar", the balance less its price; closes the
  /// confirmation.
  void UnlockCar();

  static void Register(ComponentRegistry& registry);

 private:
  void Refresh();
  void Browse(int step);
  void ShowOnly(int index);
  bool InList(int index) const { return index >= 0 && index < static_cast<int>(Car.size()); }
};

}  // namespace curb
