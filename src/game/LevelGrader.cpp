/*
 * Measures how a level was finished and turns that into a grade, a saved best and the texts on the
 * result panel. OnStart notes the countdown's length, Finished takes the measurements at the
 * moment of finishing, and Record works from that snapshot, so time that passes in between does
 * not count. Finished has to come first: Record does nothing without it, and it grades only once.
 */
#include "game/LevelGrader.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/LevelGrades.h"
#include "game/MyCarScript.h"
#include "game/StuntClock.h"
#include "game/TimerScript.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

LevelGrader* LevelGrader::live = nullptr;

LevelGrader::~LevelGrader() {
  // Leaves the pointer alone if another grader has since made itself the live one.
  if (live == this) live = nullptr;
}

void LevelGrader::OnCreate() { live = this; }

void LevelGrader::OnStart() {
  // Before the countdown's first tick: its whole length.
  if (TimerScript::timer) countdown_ = TimerScript::timer->timeRemaining;
}

// The argument picks the kind of level: a bay means parking, null means a stunt course. Only that
// kind's measurements are filled in.
void LevelGrader::Finished(const GameObject* bay) {
  finished_ = true;
  const MyCarScript* car = MyCarScript::CS;
  if (bay) {
    parking_.timeLeft = TimerScript::timer ? TimerScript::timer->timeRemaining : 0;
    // Without a car script the hearts count as 0, which limits the grade to one star.
    parking_.hearts = car ? car->Health : 0;
    if (car) {
      const BayFit fit = FitInBay(car->gameObject().position(), car->gameObject().rotation(), bay->position(),
                                  bay->rotation());
      parking_.offset = fit.offset;
      parking_.angle = fit.angle;
    }
    // Time taken is what has gone from the countdown: 90 s at the start with 25 left gives 65. The
    // floor of 0 covers a clock that shows more than it started with.
    seconds_ = std::max(countdown_ - parking_.timeLeft, 0.0f);
  } else {
    stunt_.seconds = StuntClock::live ? StuntClock::live->elapsed : 0;
    stunt_.resets = car ? car->ResetsUsed : 0;
    seconds_ = stunt_.seconds;
  }
}

namespace {
// Null covers a missing controller, an index outside the list and an empty entry. Mode 0 selects
// the parking list and any other value the stunt list.
const LevelGrades* GradesOf(int mode, int level) {
  const GameManager* gm = GameManager::GM;
  if (!gm) return nullptr;
  const std::vector<GameObject*>& list = mode == 0 ? gm->ParkingLevels : gm->StuntLevel;
  if (level < 0 || level >= static_cast<int>(list.size()) || !list[level]) return nullptr;
  return list[level]->GetComponent<LevelGrades>();
}
}  // namespace

void LevelGrader::Record(int mode, int level) {
  if (!finished_ || grade_.graded) return;
  const LevelGrades* grades = GradesOf(mode, level);
  if (!grades)
    Log::Warning("grade: " + std::string(mode == 0 ? "parking" : "stunt") + " level " + std::to_string(level) +
                 " has no thresholds; graded on hearts and resets alone");
  // Default thresholds stand in when the level has none, so a finished level still gets a grade.
  // The object is a local of the whole function because g may refer to it until the end.
  const LevelGrades fallback;
  const LevelGrades& g = grades ? *grades : fallback;
  grade_.graded = true;
  grade_.mode = mode;
  grade_.level = level;
  grade_.par = g.par;
  grade_.resets = stunt_.resets;
  grade_.offset = parking_.offset;
  grade_.angle = parking_.angle;
  // At least a millisecond: a saved 0 means no time.
  grade_.result.timeMs = std::max(1, static_cast<int>(std::lround(std::min(seconds_, 1e6f) * 1000)));
  // Precision is worked out for parking only; a stunt result keeps the value it had.
  if (mode == 0) {
    grade_.result.stars = ParkingStars(parking_, g.Parking());
    grade_.result.precision = ParkingPrecision(parking_.offset, parking_.angle);
  } else {
    grade_.result.stars = StuntStars(stunt_, g.Stunt());
  }
  // The best is kept per mode and level, and what improved decides whether the log and the panel
  // announce a new best.
  grade_.improved = KeepBest(engine().prefs(), BestKeys::For(mode, level), grade_.result);
  Log::Info("grade: " + std::string(mode == 0 ? "parking" : "stunt") + " level " + std::to_string(level) + ": " +
            std::to_string(grade_.result.stars) + (grade_.result.stars == 1 ? " star in " : " stars in ") + StuntClock::Format(seconds_) +
            (mode == 0 ? ", precision " + std::to_string(grade_.result.precision) + "%"
                       : ", resets " + std::to_string(stunt_.resets)) +
            (grade_.improved.any() ? ", a new best" : ""));

  // Two stars fill sprites 0 and 1 and leave the third empty.
  for (size_t i = 0; i < Stars.size(); ++i)
    if (Stars[i]) Stars[i]->sprite = static_cast<int>(i) < grade_.result.stars ? kStarFull : kStarEmpty;
  // The par is added only when it is above 0, since 0 stands for no time limit.
  if (TimeText)
    TimeText->text = mode == 0 ? "Parked in " + StuntClock::Format(seconds_)
                               : "Time " + StuntClock::Format(seconds_) +
                                     (g.par > 0 ? "  /  par " + StuntClock::Format(g.par).substr(0, 5) : "");
  // One text serves both modes, showing precision for parking and resets for stunts.
  if (PrecisionText)
    PrecisionText->text = mode == 0 ? "Precision " + std::to_string(grade_.result.precision) + "%"
                                    : "Resets " + std::to_string(stunt_.resets);
  // Emptied when nothing improved, so no earlier text stays on the panel.
  if (NewBestText) NewBestText->text = grade_.improved.any() ? "New best!" : "";
}

void LevelGrader::Register(ComponentRegistry& registry) {
  registry.Register<LevelGrader>("LevelGrader")
      .Field("Stars", &LevelGrader::Stars)
      .Field("TimeText", &LevelGrader::TimeText)
      .Field("PrecisionText", &LevelGrader::PrecisionText)
      .Field("NewBestText", &LevelGrader::NewBestText);
}

}  // namespace curb
