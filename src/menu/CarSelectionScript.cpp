/*
 * Runs the garage from one index, `SelectedCar`, which picks the entry in `Car` and the model in
 * `CarModel`. `OnCreate` loads it and the ownership flags from the store, `Browse` moves it, and
 * `Refresh` rewrites the controls from it on each frame and after each change. A purchase goes
 * from `AskToBuy` through the confirmation panel to `UnlockCar`, which checks the rules again
 * before it writes to the store. `IsUnlock` is a copy of the stored ownership, so the two have to
 * change together.
 */
#include "menu/CarSelectionScript.h"

#include <climits>

#include "menu/CoinBalance.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {

namespace {
// These helpers skip a control the scene has not set, so a garage may leave out a slider or a
// label.
void Show(Component* c, bool shown) {
  if (c) c->gameObject().SetShown(shown);
}
void SetValue(UiSlider* s, float v) {
  if (s) s->value = v;
}
void SetText(UiText* t, std::string text) {
  if (t) t->text = std::move(text);
}
}  // namespace

void CarSelectionScript::OnCreate() {
  PrefsStore& prefs = engine().prefs();
  SetText(totalScores, std::to_string(ReadCoinBalance(prefs)));
  if (CarModel.size() != Car.size())
    Log::Warning("garage: " + gameObject().path() + " has " + std::to_string(Car.size()) + " cars but " +
                 std::to_string(CarModel.size()) + " car models; cars without a model show nothing");
  SelectedCar = Read(prefs, keys::SelectedCar);
  // With no cars at all the saved index is left as it is, and `InList` then makes the other
  // methods return early.
  if (!InList(SelectedCar) && !Car.empty()) {
    // The gameplay scene reads the same key: fix it here, before a level can be chosen.
    Log::Warning("garage: saved " + std::string(keys::SelectedCar.name) + " = " + std::to_string(SelectedCar) +
                 " is not a car of the garage (" + std::to_string(Car.size()) + " cars); using car 0");
    SelectedCar = 0;
    Write(prefs, keys::SelectedCar, 0);
  }
  // Price 0 is tested first, so a free car needs no entry in the store. For the rest the car's
  // name is the key, and renaming a car loses its purchase.
  for (CarScript& c : Car) c.IsUnlock = c.CarPrice == 0 || Read(prefs, c.CarName) != 0;
  ShowOnly(SelectedCar);
}

// Hides all models before showing one, so the previous car cannot stay visible. An index without a
// model leaves the stand empty.
void CarSelectionScript::ShowOnly(int index) {
  for (GameObject* m : CarModel)
    if (m) m->SetShown(false);
  if (index >= 0 && index < static_cast<int>(CarModel.size()) && CarModel[index]) CarModel[index]->SetShown(true);
}

void CarSelectionScript::OnUpdate() {
  Refresh();
  // Scaling by the frame time keeps the turn independent of the frame rate: at 12 degrees per
  // second a full turn takes 30 s.
  gameObject().RotateLocal({0.0f, 1.0f, 0.0f}, RotateSpeed * engine().time().deltaTime);
}

// Works from the car in view and the stored balance, so it can be called at any time. The
// `totalScores` label is not touched here; `OnCreate` and `UnlockCar` write it.
void CarSelectionScript::Refresh() {
  if (!InList(SelectedCar)) return;
  const CarScript& c = Car[SelectedCar];
  Show(BuyButton, !c.IsUnlock);
  Show(PlayButton, c.IsUnlock);
  SetText(BuyText, c.IsUnlock ? std::string("Owned") : "Get " + std::to_string(c.CarPrice) + " To Buy This");
  SetText(CarNameText, " " + c.CarName);
  SetValue(AccelerationSlider, c.CarAcceleration);
  SetValue(HorsePowerSlider, c.CarHorsePower);
  SetValue(RoadGripSlider, c.CarRoadGrip);
  SetValue(HandlingSlider, c.CarHandling);
  // A balance equal to the price does not suffice.
  const int balance = ReadCoinBalance(engine().prefs());
  // Left alone for an owned car, whose buy control is hidden anyway.
  if (!c.IsUnlock && BuyButton) BuyButton->interactable = c.CarPrice < balance;
  // The extra 1 follows from the strict rule: price 100 with 100 coins is still 1 short, and with
  // 101 nothing is missing.
  const int missing = c.CarPrice - balance + 1;
  const std::string need = std::to_string(missing) + (missing == 1 ? " more coin needed" : " more coins needed");
  SetText(NeedText, c.IsUnlock ? std::string() : missing > 0 ? need : std::string("You can buy this car"));
  // A BUY that cannot be used still takes the key focus and, pressed, says what is missing.
  if (BuyButton) BuyButton->whyUnusable = missing > 0 ? "You have " + std::to_string(balance) + " coins: " + need : "";
  SetText(ConfirmText, "Buy" + std::string(c.CarName.empty() ? "" : " ") + c.CarName + " for " +
                           std::to_string(c.CarPrice) + " coins?");
}

// Does not look at the balance; `UnlockCar` decides that, with or without a panel.
void CarSelectionScript::AskToBuy() {
  AudioManager::PlaySound("ButtonClickSound");
  if (!InList(SelectedCar) || Car[SelectedCar].IsUnlock) return;
  if (!BuyConfirmPanel) {  // a garage without the question buys at once
    UnlockCar();
    return;
  }
  // Brings the question's text up to date with the car in view before the panel appears.
  Refresh();
  BuyConfirmPanel->SetShown(true);
}

void CarSelectionScript::CancelBuy() {
  AudioManager::PlaySound("ButtonClickSound");
  if (BuyConfirmPanel) BuyConfirmPanel->SetShown(false);
}

// Only the sign of `step` counts, and the move is one car. The tests for the two ends rely on the
// index being in the list, which `OnCreate` ensures: with 4 cars, 3 goes on to 0 and 0 goes back
// to 3.
void CarSelectionScript::Browse(int step) {
  AudioManager::PlaySound("ButtonClickSound");
  if (Car.empty()) return;
  const int count = static_cast<int>(Car.size());
  if (step > 0) {
    SelectedCar = SelectedCar + 1 == count ? 0 : SelectedCar + 1;
  } else {
    SelectedCar = SelectedCar == 0 ? count - 1 : SelectedCar - 1;
  }
  ShowOnly(SelectedCar);
  if (Car[SelectedCar].IsUnlock) Write(engine().prefs(), keys::SelectedCar, SelectedCar);
  // The controls follow the car in view at once, not only at the next frame.
  Refresh();
}

void CarSelectionScript::NextCar() { Browse(+1); }
void CarSelectionScript::PreviousCar() { Browse(-1); }

// The panel closes before any check, so a refused purchase does not leave the question open.
void CarSelectionScript::UnlockCar() {
  if (BuyConfirmPanel) BuyConfirmPanel->SetShown(false);
  if (!InList(SelectedCar)) return;
  CarScript& c = Car[SelectedCar];
  PrefsStore& prefs = engine().prefs();
  // Read afresh, because the check and the subtraction must use the same current value. With a
  // price of 500, a balance of 501 buys and leaves 1, while 500 is refused.
  const int balance = ReadCoinBalance(prefs);
  // The buy control is usable only under this rule, but a second press in the same frame, or a call
  // by name, must not buy a car twice or drive the balance below 1.
  if (c.IsUnlock || c.CarPrice >= balance) {
    Log::Warning("garage: " + c.CarName + (c.IsUnlock ? " is owned already" : " costs more than the balance") +
                 " (price " + std::to_string(c.CarPrice) + ", balance " + std::to_string(balance) +
                 "); nothing is bought");
    return;
  }
  AudioManager::PlaySound("ButtonClickSound");
  Write(prefs, c.CarName, 1);
  Write(prefs, keys::SelectedCar, SelectedCar);
  // Keeps the flag in step with the key just written; without it a second call would pass the
  // check above and charge again.
  c.IsUnlock = true;
  // Held at the 32-bit limits whatever price the scene gives.
  Write(prefs, keys::NumberOfCoin, SaturatingAdd(balance, c.CarPrice > INT_MIN ? -c.CarPrice : INT_MAX));
  // Reads the stored value back, so the label shows what was saved.
  SetText(totalScores, std::to_string(Read(prefs, keys::NumberOfCoin)));
  Refresh();
}

// `SelectedCar` is not a field here because it comes from the store. The Op entries can be called
// by name, so each has to check its own preconditions.
void CarSelectionScript::Register(ComponentRegistry& registry) {
  using C = CarSelectionScript;
  registry.Register<C>("CarSelectionScript")
      .Field("CarModel", &C::CarModel)
      .Field("Car", &C::Car)
      .Field("BuyButton", &C::BuyButton)
      .Field("totalScores", &C::totalScores)
      .Field("RotateSpeed", &C::RotateSpeed)
      .Field("BuyText", &C::BuyText)
      .Field("CarNameText", &C::CarNameText)
      .Field("PlayButton", &C::PlayButton)
      .Field("AccelerationSlider", &C::AccelerationSlider)
      .Field("HorsePowerSlider", &C::HorsePowerSlider)
      .Field("RoadGripSlider", &C::RoadGripSlider)
      .Field("HandlingSlider", &C::HandlingSlider)
      .Field("NeedText", &C::NeedText)
      .Field("BuyConfirmPanel", &C::BuyConfirmPanel)
      .Field("ConfirmText", &C::ConfirmText)
      .Op("AskToBuy", &C::AskToBuy)
      .Op("CancelBuy", &C::CancelBuy)
      .Op("NextCar", &C::NextCar)
      .Op("PreviousCar", &C::PreviousCar)
      .Op("UnlockCar", &C::UnlockCar);
}

}  // namespace curb
