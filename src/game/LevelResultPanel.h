#pragma once
// What an end panel tells the player. The complete panel: the coins this level earned, the reward and
// the new balance. The fail panel: why the level ended (the countdown ran out, or the last heart was
// lost). Read each frame while the panel shows, so it always matches the saved balance.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class LevelResultPanel : public Component {
 public:
  UiText* ScoreText = nullptr;    ///< "Coins this level: N"
  UiText* RewardText = nullptr;   ///< "Reward: +N"
  UiText* BalanceText = nullptr;  ///< "New balance: N", the reward included
  UiText* ReasonText = nullptr;   ///< "Out of time" or "Out of hearts"

  void OnUpdate() override;
  static void Register(ComponentRegistry& registry);

  /// Why the level failed, in the player's words; empty when it has not.
  static std::string FailReason();
};

}  // namespace curb
