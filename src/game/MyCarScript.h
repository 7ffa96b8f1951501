#pragma once
// The rules of the player's car: coins pay 2 and vanish, checkpoints move the respawn point, fall
// zones send the car back, speed cameras reward fast passes, "LevelFail" obstacles cost hearts (the
// third loss fails the level), and resting in the parking place or reaching the stunt finish completes
// the level, unlocking the next one. Rewards set the balance to the score plus 100; they never add up.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiImage;
class UiText;

class MyCarScript : public Component {
 public:
  static MyCarScript* CS;  ///< the live car script

  glm::vec3 RespwanPoint{0.0f};  ///< where a fall sends the car
  float RespawnYaw = 0.0f;       ///< heading the car had there, degrees; a fall puts it back facing so
  int CurrentScore = 0;          ///< saved coins plus the coins of this level
  int StartingCoins = 0;         ///< the saved coins when the level began
  UiText* PointText = nullptr;
  bool IsHit = false;            ///< obstacle-hit latch
  int Health = 3;
  std::vector<UiImage*> Heart;
  std::string FullHeart = "heart_full";
  std::string EmptyHeart = "heart_empty";
  GameObject* WheelCamera = nullptr;  ///< the speed-camera view camera
  int ResetsUsed = 0;  ///< resets and falls so far; a stunt course's grade counts them

  /// Speed-camera threshold in km/h for "SpeedCamera_1".."SpeedCamera_7"; 0 for other tags.
  static float SpeedCameraThreshold(std::string_view tag);
  /// At or below this the car counts as standing still, km/h.
  static constexpr float kStoppedKmh = 0.1f;
  /// True when the car's whole footprint (its chassis seen from above) lies inside the volume's box,
  /// so that only a car standing inside the bay's lines counts as parked.
  bool StandsInside(const GameObject& volume) const;

  ~MyCarScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerBegin(GameObject& other) override;
  void OnTriggerContinue(GameObject& other) override;
  void OnContactBegin(GameObject& other) override;
  void OnContactContinue(GameObject& other) override;
  void OnContactEnd(GameObject& other) override;

  /// The reset button put the car back on its wheels: for the next few seconds the landing and any
  /// bounce on an obstacle cost one heart at most, as a single hit does.
  void CarWasReset();
  static constexpr double kResetGraceSeconds = 3.0;

  Sequence LevelCompleteFun();
  Sequence LevelFailFun();
  Sequence Hitting();
  Sequence SpeedFlashLight();

  static void Register(ComponentRegistry& registry);

 private:
  void SpeedCameraCheck(float threshold);
  void SaveReward();
  void Respawn();
  Sequence ResetGrace(int reset);
  bool win = false;
  int heartsAtReset_ = -1;  ///< Health when the car was last reset, while its grace lasts; −1 none
  int resets_ = 0;
};

}  // namespace curb
