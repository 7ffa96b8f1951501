/*
 * Refills an end panel's texts every frame from the saved coin balance and the live car and timer.
 * Each text is optional, so one component serves a panel that binds only some of them.
 */
#include "game/LevelResultPanel.h"

#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/scene/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

// Hearts are tested before time, so a level with both at zero reads "Out of hearts".
std::string LevelResultPanel::FailReason() {
  if (MyCarScript::CS && MyCarScript::CS->Health <= 0) return "Out of hearts";
  if (TimerScript::timer && TimerScript::timer->timeRemaining <= 0) return "Out of time";
  return "";
}

void LevelResultPanel::OnUpdate() {
  const MyCarScript* car = MyCarScript::CS;
  const int balance = Read(engine().prefs(), keys::NumberOfCoin);
  if (ScoreText && car) ScoreText->text = "Coins this level: " + std::to_string(car->CurrentScore - car->StartingCoins);
  // The reward is whatever the saved balance holds beyond the score: a score of 40 with 140 saved
  // shows +100. The clamp shows +0 when the balance is lower.
  if (RewardText && car) RewardText->text = "Reward: +" + std::to_string(std::max(balance - car->CurrentScore, 0));
  // After the reward: the HUD's balance beside it is the one before.
  if (BalanceText) BalanceText->text = "New balance: " + std::to_string(balance);
  if (ReasonText) ReasonText->text = FailReason();
}

void LevelResultPanel::Register(ComponentRegistry& registry) {
  registry.Register<LevelResultPanel>("LevelResultPanel")
      .Field("ScoreText", &LevelResultPanel::ScoreText)
      .Field("RewardText", &LevelResultPanel::RewardText)
      .Field("BalanceText", &LevelResultPanel::BalanceText)
      .Field("ReasonText", &LevelResultPanel::ReasonText);
}

}  // namespace curb
