/*
 * Keeps the time, par and reset texts of a stunt level up to date. OnCreate reads the saved mode,
 * which the later hooks rely on to do nothing outside stunt mode. OnStart takes the par from the
 * level's grades, and OnUpdate adds frame time until the game manager reports an end, while still
 * refreshing the texts.
 */
#include "game/StuntClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameManager.h"
#include "game/LevelGrades.h"
#include "game/MyCarScript.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

StuntClock* StuntClock::live = nullptr;

StuntClock::~StuntClock() {
  // Another clock may have taken over `live` by now, and its pointer must survive this one's end.
  if (live == this) live = nullptr;
}

void StuntClock::OnCreate() {
  stunt_ = Read(engine().prefs(), keys::ModeSelection) == 1;
  if (stunt_) live = this;
  if (Box) Box->SetShown(stunt_);
}

void StuntClock::OnStart() {
  // After every OnCreate: the controller has shown the course by now, with its grades.
  GameManager* gm = GameManager::GM;
  if (!stunt_ || !ParText || !gm) return;
  const LevelGrades* grades = gm->level() ? gm->level()->GetComponent<LevelGrades>() : nullptr;
  par_ = grades ? grades->par : 0;
  // The first five characters drop the tenths, so a par of 45 s reads "PAR 00:45"; without a par
  // the text is blank.
  ParText->text = par_ > 0 ? "PAR " + Format(par_).substr(0, 5) : "";
}

void StuntClock::OnUpdate() {
  if (!stunt_) return;
  const bool ended = GameManager::GM && GameManager::GM->levelEnd() != GameManager::LevelEnd::None;
  if (!ended) elapsed += engine().time().deltaTime;
  if (TimeText) {
    TimeText->text = Format(elapsed);
    TimeText->color = par_ > 0 && elapsed > par_ ? glm::vec4(1.0f, 0.6f, 0.2f, 1.0f) : glm::vec4(1.0f);
  }
  if (ResetsText) ResetsText->text = "RESETS " + std::to_string(MyCarScript::CS ? MyCarScript::CS->ResetsUsed : 0);
}

std::string StuntClock::Format(float seconds) {
  const double t = std::isfinite(seconds) ? std::clamp(double(seconds), 0.0, 5999.9) : 0.0;
  // Working in whole tenths keeps the fields consistent: 83.5 s is 835 tenths, giving 1 minute, 23
  // seconds and 5, or "01:23.5". The cap above holds the minutes to two digits, at most "99:59.9".
  const int tenths = static_cast<int>(std::floor(t * 10 + 1e-6));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
  return buf;
}

void StuntClock::Register(ComponentRegistry& registry) {
  registry.Register<StuntClock>("StuntClock")
      .Field("Box", &StuntClock::Box)
      .Field("TimeText", &StuntClock::TimeText)
      .Field("ParText", &StuntClock::ParText)
      .Field("ResetsText", &StuntClock::ResetsText);
}

}  // namespace curb
