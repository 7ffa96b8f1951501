#include "game/TimerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdmobManager.h"
#include "game/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

TimerScript* TimerScript::timer = nullptr;

TimerScript::~TimerScript() {
  if (timer == this) timer = nullptr;
}

void TimerScript::OnCreate() {
  timer = this;
  const int level = Read(engine().prefs(), keys::ParkingLevel);
  if (level >= 0 && level < static_cast<int>(levelTimes.size())) timeRemaining = levelTimes[level];
}

void TimerScript::OnStart() { timerIsRunning = true; }

void TimerScript::OnUpdate() {
  if (!timerIsRunning) return;
  if (timeRemaining > 0) {
    timeRemaining -= engine().time().deltaTime;
    DisplayTime(timeRemaining);
  } else {
    if (timeText) timeText->text = "00";
    Log::Info("Time has run out!");
    timeRemaining = 0;
    timerIsRunning = false;
    // A car that parked before the time ran out has completed the level; the time-out then fails nothing.
    if (GameManager::End(GameManager::LevelEnd::Failed)) StartSequence(TimerFun());
  }
}

std::string TimerScript::FormatTime(float timeToDisplay) {
  // A designer's or a hostile scene's huge, infinite or NaN value must still give a text: clamp to
  // what the whole-number casts below can hold (about 1.6e7 minutes either way).
  constexpr double kLimit = 1e9;
  double t = std::isnan(timeToDisplay) ? 1.0 : std::clamp(double(timeToDisplay) + 1, -kLimit, kLimit);
  // Whole numbers each; fmod keeps the sign of t as the countdown expects near zero.
  long minutes = static_cast<long>(std::floor(t / 60));
  long seconds = static_cast<long>(std::floor(std::fmod(t, 60.0)));
  auto twoDigits = [](long v) {
    char buf[24];
    if (v < 0) {
      std::snprintf(buf, sizeof buf, "-%02ld", -v);
    } else {
      std::snprintf(buf, sizeof buf, "%02ld", v);
    }
    return std::string(buf);
  };
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void TimerScript::DisplayTime(float timeToDisplay) {
  if (timeText) timeText->text = FormatTime(timeToDisplay);
}

Sequence TimerScript::TimerFun() {
  co_await WaitSeconds(1);
  if (GameManager::GM && GameManager::GM->LevelFailPanel) GameManager::GM->LevelFailPanel->SetShown(true);
  if (!wins) {
    Log::Info("WinAdCalling");
    AdmobManager::Show();
    wins = true;
  }
}

void TimerScript::Register(ComponentRegistry& registry) {
  registry.Register<TimerScript>("TimerScript")
      .Field("timeRemaining", &TimerScript::timeRemaining)
      .Field("levelTimes", &TimerScript::levelTimes)
      .Field("timeText", &TimerScript::timeText);
}

}  // namespace curb
