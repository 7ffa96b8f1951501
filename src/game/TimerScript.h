#pragma once
// The countdown of a parking level: counts scaled time down, shows minutes and seconds, and when the
// time is up shows the level-failed panel a second later and asks once for an interstitial.

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class TimerScript : public Component {
 public:
  static TimerScript* timer;  ///< the live timer

  float timeRemaining = 10.0f;  ///< seconds left
  /// Each parking level's countdown, seconds, by the saved level index; a level without an entry keeps
  /// `timeRemaining`.
  std::vector<float> levelTimes;
  bool timerIsRunning = false;
  UiText* timeText = nullptr;

  ~TimerScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  /// Writes `timeToDisplay` + 1 second as "MM:SS".
  void DisplayTime(float timeToDisplay);
  Sequence TimerFun();

  /// "{0:00}:{1:00}" of the whole minutes and seconds of t + 1.
  static std::string FormatTime(float timeToDisplay);
  static void Register(ComponentRegistry& registry);

 private:
  bool wins = false;
};

}  // namespace curb
