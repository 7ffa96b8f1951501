/*
 * Carries the rules of a level for the player's car: coins, hearts, respawning, speed cameras and
 * the finish. Trigger and contact callbacks sort what the car touches by tag, and GameManager::End
 * decides whether a finish or a failure may take effect. Work that must wait, such as showing the
 * complete panel, runs in sequences started from those callbacks. CurrentScore is the whole coin
 * balance without the end reward, which goes only to the saved balance. OnCreate must load that
 * score before OnStart shows it.
 */
#include "game/MyCarScript.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "ads/AdmobManager.h"
#include "game/GameManager.h"
#include "game/LevelGrader.h"
#include "game/TimerScript.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {

// The current car: null until a car's OnStart, and null again once that car is destroyed.
MyCarScript* MyCarScript::CS = nullptr;

namespace {
void Show(GameObject* o, bool shown) {
  if (o) o->SetShown(shown);
}
// Yaw about +y in degrees, with -z as 0 and -x as 90. Pitch and roll are dropped, so Respawn can
// rebuild an upright rotation from this one number.
float YawDegrees(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, -1);
  return glm::degrees(std::atan2(-f.x, -f.z));
}
float PlayerSpeed() { return VehicleController::activePlayer ? VehicleController::activePlayer->speedKmh() : 0.0f; }
// Failure is final: once the level has failed, nothing on the course pays, completes or unlocks.
bool LevelFailed() { return !GameManager::MayEnd(GameManager::LevelEnd::Completed); }
}  // namespace

// Clears the pointer only if it is still this car's, so a car that started later keeps its place.
MyCarScript::~MyCarScript() {
  if (CS == this) CS = nullptr;
}

// Gives the speed in km/h a camera tag asks for, or 0 for a tag that is not a camera;
// OnTriggerBegin relies on that 0 to skip the check.
float MyCarScript::SpeedCameraThreshold(std::string_view tag) {
  static constexpr std::pair<std::string_view, float> kCameras[] = {
      {"SpeedCamera_1", 130}, {"SpeedCamera_2", 150}, {"SpeedCamera_3", 160}, {"SpeedCamera_4", 170},
      {"SpeedCamera_5", 180}, {"SpeedCamera_6", 190}, {"SpeedCamera_7", 200}};
  for (auto [name, threshold] : kCameras)
    if (name == tag) return threshold;
  return 0;
}

void MyCarScript::OnCreate() {
  CurrentScore = Read(engine().prefs(), keys::NumberOfCoin);
  // Kept as the baseline for the coins earned in this level, which the result panel gets by
  // subtracting it from CurrentScore.
  StartingCoins = CurrentScore;
}

void MyCarScript::OnStart() {
  CS = this;
  Health = 3;
  // The starting pose is the first respawn point, so a fall before any checkpoint leads back here.
  RespwanPoint = gameObject().position();
  RespawnYaw = YawDegrees(gameObject().rotation());
  if (PointText) PointText->text = std::to_string(CurrentScore);
}

void MyCarScript::OnUpdate() {
  if (PointText) PointText->text = std::to_string(CurrentScore);
  for (UiImage* h : Heart)
    if (h) h->sprite = EmptyHeart;
  // Hearts fill from the front of the list: with Health at 2, entries 0 and 1 are full and the
  // rest empty.
  for (size_t i = 0; i < Heart.size(); ++i)
    if (Heart[i]) Heart[i]->sprite = static_cast<int>(i) < Health ? FullHeart : EmptyHeart;
}

// Saves the score plus 100 but leaves CurrentScore alone, so repeated calls do not stack: a score
// of 40 saves 140 each time.
void MyCarScript::SaveReward() { Write(engine().prefs(), keys::NumberOfCoin, SaturatingAdd(CurrentScore, 100)); }

void MyCarScript::OnTriggerBegin(GameObject& other) {
  GameManager* gm = GameManager::GM;
  const std::string& tag = other.tag();
  // Comes before the failure check, so a car that falls after the level has failed is still put
  // back on the course.
  if (tag == "FallDector") Respawn();
  if (LevelFailed()) return;
  if (tag == "CheckPoint") {
    RespwanPoint = gameObject().position();
    RespawnYaw = YawDegrees(gameObject().rotation());
  }
  if (tag == "Coin") {
    // A coin adds two in all: from 10 the score becomes 11, 12 is saved, and the score then moves
    // to 12 to match the saved balance.
    const int before = CurrentScore;
    CurrentScore = SaturatingAdd(CurrentScore, 1);
    Log::Info(std::to_string(before));
    engine().Destroy(&other);
    Write(engine().prefs(), keys::NumberOfCoin, SaturatingAdd(CurrentScore, 1));
    CurrentScore = SaturatingAdd(CurrentScore, 1);
    AudioManager::PlaySound("CoinSound");
  }
  // End is called only for the finish tag, and the grading, reward and sound all depend on it
  // returning true.
  if (tag == "LevelCompleteStunt" && GameManager::End(GameManager::LevelEnd::Completed)) {
    if (LevelGrader::live) LevelGrader::live->Finished(nullptr);
    StartSequence(LevelCompleteFun());
    if (gm) Show(gm->ControlPanel, false);
    SaveReward();
    if (gm) {
      const int selected = Read(engine().prefs(), keys::SelectedCar);
      // The saved index may not fit the car list, so it is checked against both ends before use.
      if (selected >= 0 && selected < static_cast<int>(gm->Car.size()) && gm->Car[selected])
        if (auto* body = gm->Car[selected]->GetComponent<RigidBody>()) body->SetLinearDrag(4);
    }
    AudioManager::PlaySound("WinSound");
  }
  if (float threshold = SpeedCameraThreshold(tag); threshold > 0) SpeedCameraCheck(threshold);
}

// Puts the car back at the last respawn point. It takes no heart and, unlike CarWasReset, starts
// no grace period.
void MyCarScript::Respawn() {
  ResetsUsed = SaturatingAdd(ResetsUsed, 1);  // a fall costs a reset
  // Upright, at rest and facing the way the car went through the respawn point, as Reset leaves it:
  // keeping the fall's speed and tilt flung the car off again or landed it on its roof.
  const glm::quat upright = glm::angleAxis(glm::radians(RespawnYaw), glm::vec3(0, 1, 0));
  if (auto* v = gameObject().GetComponent<VehicleController>()) {
    v->Teleport(RespwanPoint, upright, false);
  } else {
    gameObject().SetPosition(RespwanPoint);
    gameObject().SetRotation(upright);
  }
}

// True when all four corners of the chassis footprint lie within the volume, measured in the
// volume's own frame so a turned bay works. Height is ignored. With a volume scaled 3 by 6 the
// limits are 1.5 and 3: a car of half width 0.9, aligned and centred, fits, but 0.7 off to the
// side puts a corner at 1.6 and fails.
bool MyCarScript::StandsInside(const GameObject& volume) const {
  glm::vec2 half{0.9f, 2.1f};
  if (auto* v = gameObject().GetComponent<VehicleController>()) half = {v->chassisHalfExtents.x, v->chassisHalfExtents.z};
  // Half the world scale is the half extent, which takes the volume to be a unit cube scaled to
  // size.
  const glm::vec3 box = volume.WorldScale() * 0.5f;
  const glm::quat toVolume = glm::inverse(volume.rotation());
  const glm::vec3 centre = volume.position();
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      const glm::vec3 corner = gameObject().position() + gameObject().rotation() * glm::vec3(sx * half.x, 0, sz * half.y);
      const glm::vec3 local = toVolume * (corner - centre);
      if (std::abs(local.x) > box.x || std::abs(local.z) > box.z) return false;
    }
  }
  return true;
}

void MyCarScript::SpeedCameraCheck(float threshold) {
  GameManager* gm = GameManager::GM;
  if (!gm) return;
  // The threshold itself counts, so exactly 130 passes SpeedCamera_1.
  if (PlayerSpeed() >= threshold) {
    if (gm->WarningText) gm->WarningText->text = "Reward";
    SaveReward();
  } else if (gm->WarningText) {
    gm->WarningText->text = "To Slow";
  }
  gm->SpeedCameraFun();
  if (!engine().display().reducedMotion) Show(gm->FlashLight, true);
  StartSequence(SpeedFlashLight());
}

void MyCarScript::OnTriggerContinue(GameObject& other) {
  GameManager* gm = GameManager::GM;
  if (LevelFailed()) return;
  if (other.tag() == "ParkingPlace" && PlayerSpeed() <= kStoppedKmh && StandsInside(other)) {
    // The bay is removed once used, so standing on in the same place does not count it again.
    engine().Destroy(&other);
    if (VehicleController::activePlayer)
      if (RigidBody* body = VehicleController::activePlayer->body()) body->SetLinearDrag(10);
    AudioManager::PlaySound("WinSound");
  }
  // End stands last in the chain, so it is not called until the car is slow enough and wholly
  // inside the bay.
  if (other.tag() == "LevelComplete" && PlayerSpeed() <= kStoppedKmh && StandsInside(other) &&
      GameManager::End(GameManager::LevelEnd::Completed)) {
    if (LevelGrader::live) LevelGrader::live->Finished(&other);
    StartSequence(LevelCompleteFun());
    if (gm) {
      Show(gm->Parkind_Loading, true);
      Show(gm->ControlPanel, false);
    }
    SaveReward();
  }
}

void MyCarScript::OnContactBegin(GameObject& other) {
  if (other.tag() != "LevelFail") return;
  // After a reset, the first heart lost pays for the whole grace period: with 3 hearts at the
  // reset and 2 now, further bumps are free until heartsAtReset_ returns to -1.
  const bool resetCostPaid = heartsAtReset_ >= 0 && Health < heartsAtReset_;
  // Hearts stop at none: bumps after the last one has gone cost nothing more (the count is shown and
  // reported, and it went below zero).
  if (!IsHit && !resetCostPaid && Health > 0) {
    Log::Info("health working");
    IsHit = true;
    Health = SaturatingAdd(Health, -1);
    // A level already completed stays completed.
    if (Health == 0 && GameManager::End(GameManager::LevelEnd::Failed)) StartSequence(LevelFailFun());
  }
}

void MyCarScript::OnContactContinue(GameObject& other) {
  if (other.tag() == "LevelFail") IsHit = false;
}

void MyCarScript::OnContactEnd(GameObject& other) {
  if (other.tag() == "LevelFail") StartSequence(Hitting());
}

Sequence MyCarScript::LevelCompleteFun() {
  PrefsStore& prefs = engine().prefs();
  // The level this sequence completes is the one being played now: by the end of the wait Next may
  // already have saved the following one.
  const int mode = Read(prefs, keys::ModeSelection);
  const int parkingLevel = Read(prefs, keys::ParkingLevel);
  const int stuntLevel = Read(prefs, keys::StuntLevels);
  co_await WaitSeconds(3);
  GameManager* gm = GameManager::GM;
  if (gm) Show(gm->LevelCompletePanel, true);
  if (mode == 0) {
    // Finishing level 4 unlocks 5 and ticks 4. The clamps keep a negative saved level from forming
    // a negative key.
    Write(prefs, keys::LevelUnLock(std::max(SaturatingAdd(parkingLevel, 1), 0)), 1);
    Log::Info("parking value is" + std::to_string(parkingLevel));
    Write(prefs, keys::LevelCompleted(std::max(parkingLevel, 0)), 1);  // the level select's tick
  }
  if (mode == 1) {
    Write(prefs, keys::StuntLevelUnLock(std::max(SaturatingAdd(stuntLevel, 1), 0)), 1);
    Write(prefs, keys::StuntLevelCompleted(std::max(stuntLevel, 0)), 1);
  }
  if (LevelGrader::live && (mode == 0 || mode == 1)) LevelGrader::live->Record(mode, std::max(mode == 0 ? parkingLevel : stuntLevel, 0));
  // Saves again from the score as it stands after the wait; if nothing changed meanwhile, the same
  // number is written.
  SaveReward();
  if (PointText) PointText->text = std::to_string(CurrentScore);
  if (gm) Show(gm->Parkind_Loading, false);
  if (Read(prefs, keys::parkingmode) == 1 && TimerScript::timer) TimerScript::timer->timerIsRunning = false;
  // LevelFailFun tests the same flag, so whichever sequence gets here first shows the ad and the
  // other skips it.
  if (!win) {
    Log::Info("WinAdCalling");
    AdmobManager::Show();
    win = true;
  }
}

Sequence MyCarScript::LevelFailFun() {
  co_await WaitSeconds(0);
  GameManager* gm = GameManager::GM;
  if (gm) {
    Show(gm->LevelFailPanel, true);
    Show(gm->ControlPanel, false);
  }
  AudioManager::PlaySound("FailSound");
  if (Read(engine().prefs(), keys::parkingmode) == 1 && TimerScript::timer)
    TimerScript::timer->timerIsRunning = false;
  if (!win) {
    Log::Info("FailAdCalling");
    AdmobManager::Show();
    win = true;
  }
}

// Counts the reset and opens a grace period from the present hearts. The number passed on
// identifies this reset: if a second one follows during the wait, the first finds resets_ at 2
// instead of 1 and leaves the newer grace in place.
void MyCarScript::CarWasReset() {
  ResetsUsed = SaturatingAdd(ResetsUsed, 1);
  heartsAtReset_ = Health;
  StartSequence(ResetGrace(++resets_));
}

Sequence MyCarScript::ResetGrace(int reset) {
  co_await WaitSeconds(kResetGraceSeconds);
  if (reset == resets_) heartsAtReset_ = -1;  // a later reset has a grace of its own
}

Sequence MyCarScript::Hitting() {
  co_await WaitSeconds(3);
  IsHit = true;
}

Sequence MyCarScript::SpeedFlashLight() {
  co_await WaitSeconds(0.01);
  // GM is read afresh after the wait instead of being held across it. This also runs under reduced
  // motion, where the flash was not turned on.
  if (GameManager::GM) Show(GameManager::GM->FlashLight, false);
}

void MyCarScript::Register(ComponentRegistry& registry) {
  registry.Register<MyCarScript>("MyCarScript")
      .Field("PointText", &MyCarScript::PointText)
      .Field("Heart", &MyCarScript::Heart)
      .Field("FullHeart", &MyCarScript::FullHeart)
      .Field("EmptyHeart", &MyCarScript::EmptyHeart)
      .Field("WheelCamera", &MyCarScript::WheelCamera);
}

}  // namespace curb
