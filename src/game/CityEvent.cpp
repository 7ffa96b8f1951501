/*
 * Runs a timed drive through an ordered list of boxes and passes its outcome to the panels, the
 * saved best and the coin balance. The fixed step drives the state: it starts the event from the
 * marker, adds up the time, advances the checkpoints and picks Finish or Fail, which both leave
 * through End. The frame update just writes the HUD text. The static `running` pointer is shared
 * between events, so a second marker stays inert while one is under way.
 */
#include "game/CityEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "game/ArrowScript.h"
#include "game/MyCarScript.h"
#include "game/StarRule.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {

CityEvent* CityEvent::running = nullptr;

namespace {
void Show(GameObject* o, bool shown) {
  if (o) o->SetShown(shown);
}
void SetText(UiText* t, std::string s) {
  if (t) t->text = std::move(s);
}
const glm::vec4 kStarLit{1.0f, 0.8f, 0.15f, 1.0f};
const glm::vec4 kStarDim{0.25f, 0.27f, 0.32f, 1.0f};
}  // namespace

CityEvent::~CityEvent() {
  if (running == this) running = nullptr;
}

void CityEvent::OnCreate() {
  if (!marker) Log::Warning("city event: " + gameObject().path() + " has no marker; it cannot be started");
  if (checkpoints.empty()) Log::Warning("city event: " + gameObject().path() + " has no checkpoints");
  for (GameObject* c : checkpoints) Show(c, false);
}

bool CityEvent::Inside(const GameObject& volume, glm::vec3 point) {
  // The point is turned into the box's own frame, so a rotated box needs no special case. The
  // scale is the full edge length: a box 6 m wide takes local x from -3 to 3, edges included.
  const glm::vec3 half = volume.WorldScale() * 0.5f;
  const glm::vec3 local = glm::inverse(volume.rotation()) * (point - volume.position());
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

std::string CityEvent::FormatTime(float seconds) {
  // Rounding to whole hundredths comes before the split so that the carry reaches the minutes:
  // 59.996 s becomes 6000 hundredths and prints 1:00.00, not 0:60.00. Negative times print as
  // zero.
  const long hundredths = std::lround(std::max(seconds, 0.0f) * 100.0f);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return buf;
}

bool CityEvent::Reached(const GameObject& checkpoint, bool last) const {
  const VehicleController* car = VehicleController::activePlayer;
  if (!car || !Inside(checkpoint, car->gameObject().position())) return false;
  if (!(last && stopInLast)) return true;
  // A bay counts once the car rests in it, all four corners inside the lines.
  return car->speedKmh() <= MyCarScript::kStoppedKmh && MyCarScript::CS && MyCarScript::CS->StandsInside(checkpoint);
}

void CityEvent::OnFixedStep() {
  const VehicleController* car = VehicleController::activePlayer;
  if (!car || !marker) return;
  switch (state_) {
    case State::Idle: {
      const bool inside = marker->shown() && Inside(*marker, car->gameObject().position());
      // The flag starts out false and End clears it, so a car already standing in the marker has
      // to be seen outside once before it can start the event. A hidden marker counts as outside.
      if (!inside) armed_ = true;
      else if (armed_ && !running) Start();
      break;
    }
    case State::Running:
      elapsed_ += Time::kFixedStep;
      // The checkpoint is tested before the limit, so reaching the last one on the very step the
      // time runs out still counts as a finish.
      if (next_ < checkpoints.size() && checkpoints[next_] &&
          Reached(*checkpoints[next_], next_ + 1 == checkpoints.size())) {
        Show(checkpoints[next_], false);
        ++next_;
        if (next_ == checkpoints.size()) {
          Finish();
          // Leaving here skips the limit test below; otherwise a finish on that last step would
          // also run Fail and bring up the second panel.
          break;
        }
        AudioManager::PlaySound("CoinSound");
        ShowCheckpoint();
      }
      if (elapsed_ >= limitSeconds) Fail();
      break;
  }
}

void CityEvent::OnUpdate() {
  if (state_ != State::Running || running != this) return;
  SetText(hudTitle, title);
  SetText(hudTime, FormatTime(elapsed_) + "  /  par " + FormatTime(parSeconds));
  std::string info = stopInLast && next_ + 1 == checkpoints.size()
                         ? "Stop in the bay"
                         : "Checkpoint " + std::to_string(next_ + 1) + " of " + std::to_string(checkpoints.size());
  if (next_ < checkpoints.size() && checkpoints[next_] && VehicleController::activePlayer) {
    const glm::vec3 d = checkpoints[next_]->position() - VehicleController::activePlayer->gameObject().position();
    info += "  -  " + std::to_string(std::lround(glm::length(glm::vec2(d.x, d.z)))) + " m";
  }
  SetText(hudInfo, info);
}

void CityEvent::Start() {
  running = this;
  state_ = State::Running;
  elapsed_ = 0.0f;
  next_ = 0;
  Show(marker, false);
  Show(hud, true);
  // Saved before ShowCheckpoint replaces the arrow's goals, because End hands this copy back.
  if (ArrowScript* arrow = ArrowScript::instance) arrowGoals_ = arrow->goals;
  ShowCheckpoint();
  // Called directly so that the HUD does not show its previous text until the next frame update.
  OnUpdate();
  AudioManager::PlaySound("ButtonClickSound");
  Log::Info("city event: " + title + " started");
}

void CityEvent::ShowCheckpoint() {
  if (next_ >= checkpoints.size()) return;
  Show(checkpoints[next_], true);
  // A list of one makes the checkpoint the arrow's last goal, and ArrowScript keeps pointing at
  // its last goal even inside the reach radius.
  if (ArrowScript* arrow = ArrowScript::instance) arrow->SetGoals({checkpoints[next_]});
}

void CityEvent::End(GameObject* panel) {
  // Idle again at once, but the car must leave the marker before it starts the event anew.
  state_ = State::Idle;
  running = nullptr;
  armed_ = false;
  Show(hud, false);
  // After a timeout the next checkpoint is still drawn, so the whole list is hidden here.
  for (GameObject* c : checkpoints) Show(c, false);
  if (ArrowScript* arrow = ArrowScript::instance) arrow->SetGoals(arrowGoals_);
  Show(marker, true);
  Show(panel, true);
  // Set after the panel is shown, so PanelTimeScale is asked with the panel already up.
  engine().SetTimeScale(PanelTimeScale());
}

void CityEvent::Finish() {
  result_ = Result::Finished;
  stars_ = StarsForTime(elapsed_, parSeconds);
  PrefsStore& prefs = engine().prefs();
  const std::string key = keys::CityEventBest(std::max(eventIndex, 0));
  // Whole milliseconds go into the store, 62.4 s as 62400, capped at the largest int.
  const int ms = static_cast<int>(std::min(std::lround(elapsed_ * 1000.0f), 2147483647L));
  const int best = Read(prefs, key);
  // A stored value of zero or less means no best yet, so the first finish sets one; equalling the
  // best does not count as beating it.
  const bool newBest = best <= 0 || ms < best;
  if (newBest) Write(prefs, key, ms);
  if (MyCarScript* cs = MyCarScript::CS) {
    cs->CurrentScore = SaturatingAdd(cs->CurrentScore, stars_ * coinsPerStar);
    Write(prefs, keys::NumberOfCoin, cs->CurrentScore);
  }
  SetText(resultTitle, title);
  SetText(resultTime, "Time " + FormatTime(elapsed_) + "   (par " + FormatTime(parSeconds) + ")");
  SetText(resultBest, newBest ? std::string("New best!") : "Best " + FormatTime(static_cast<float>(best) / 1000.0f));
  SetText(resultStarsText, std::to_string(stars_) + (stars_ == 1 ? " star" : " stars") + "   +" +
                               std::to_string(stars_ * coinsPerStar) + " coins");
  for (size_t i = 0; i < resultStars.size(); ++i)
    if (resultStars[i]) resultStars[i]->color = static_cast<int>(i) < stars_ ? kStarLit : kStarDim;
  AudioManager::PlaySound("WinSound");
  Log::Info("city event: " + title + " finished in " + FormatTime(elapsed_) + ", " + std::to_string(stars_) + " stars");
  End(resultPanel);
}

// Saved best, coins and `stars_` are left alone, so stars() still tells of the last finish.
void CityEvent::Fail() {
  result_ = Result::Failed;
  SetText(failText, title + ": the time ran out after " + FormatTime(limitSeconds));
  AudioManager::PlaySound("FailSound");
  Log::Info("city event: " + title + " failed");
  End(failPanel);
}

// No event state changes here: End has already gone back to Idle, and the car must still leave the
// marker to start again.
void CityEvent::DriveOn() {
  AudioManager::PlaySound("ButtonClickSound");
  Show(resultPanel, false);
  Show(failPanel, false);
  engine().SetTimeScale(PanelTimeScale());
}

void CityEvent::Register(ComponentRegistry& registry) {
  registry.Register<CityEvent>("CityEvent")
      .Field("title", &CityEvent::title)
      .Field("eventIndex", &CityEvent::eventIndex)
      .Field("parSeconds", &CityEvent::parSeconds)
      .Field("limitSeconds", &CityEvent::limitSeconds)
      .Field("stopInLast", &CityEvent::stopInLast)
      .Field("coinsPerStar", &CityEvent::coinsPerStar)
      .Field("marker", &CityEvent::marker)
      .Field("checkpoints", &CityEvent::checkpoints)
      .Field("hud", &CityEvent::hud)
      .Field("hudTitle", &CityEvent::hudTitle)
      .Field("hudTime", &CityEvent::hudTime)
      .Field("hudInfo", &CityEvent::hudInfo)
      .Field("resultPanel", &CityEvent::resultPanel)
      .Field("resultTitle", &CityEvent::resultTitle)
      .Field("resultTime", &CityEvent::resultTime)
      .Field("resultBest", &CityEvent::resultBest)
      .Field("resultStars", &CityEvent::resultStars)
      .Field("resultStarsText", &CityEvent::resultStarsText)
      .Field("failPanel", &CityEvent::failPanel)
      .Field("failText", &CityEvent::failText)
      .Op("DriveOn", &CityEvent::DriveOn);
}

}  // namespace curb
