/*
 * Samples the player's car at each physics step into run_ and hands the finished run to
 * KeepIfBetter. OnStart decides whether this level is recorded at all, OnFixedStep adds poses and
 * changed inputs until the level ends, and Finish seals the run. Storing it may have to wait for
 * the grade: keepPending_ then lets OnUpdate try Keep again each frame, and OnDestroy makes the
 * last try.
 */
#include "replay/GhostRecorder.h"

#include "game/GameManager.h"
#include "game/LevelGrader.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/GhostStore.h"

namespace curb {

GhostRecorder* GhostRecorder::live = nullptr;

GhostRecorder::~GhostRecorder() {
  // A recorder destroyed after another has taken over `live` leaves the newer pointer alone.
  if (live == this) live = nullptr;
}

void GhostRecorder::OnStart() {
  live = this;
  identity_ = CurrentRun(engine());
  recording_ = identity_.has_value();
  if (!recording_) return;
  run_.header.level = identity_->level;
  run_.header.car = identity_->car.id;
  run_.header.version = GameVersion();
}

void GhostRecorder::OnFixedStep() {
  if (!recording_) return;
  VehicleController* car = VehicleController::current;
  if (!car || !GameManager::GM || GameManager::GM->levelEnd() != GameManager::LevelEnd::None) {
    OnUpdate();
    return;
  }
  // Giving up here leaves completed_ false, so an overlong run is neither stored nor offered by
  // completedRun().
  if (static_cast<int>(run_.poses.size()) >= kMaxGhostSteps) {
    Log::Info("ghost: the run of " + run_.header.level + " is longer than a ghost keeps; it is not recorded");
    recording_ = false;
    return;
  }
  // Taken before the push, so a pose and its inputs share one index: step 90 is written as t = 1.5
  // s.
  const long step = static_cast<long>(run_.poses.size());
  run_.poses.push_back({car->gameObject().position(), car->gameObject().rotation()});
  // The inputs this step drives with, written when they change, as a recorded drive keeps them.
  TrackStep s;
  s.t = step / 60.0;
  s.throttle = car->throttleInput;
  s.brake = car->brakeInput;
  s.steer = car->steerInput;
  s.handbrake = car->handbrake;
  if (run_.track.steps.empty() || s.throttle != last_.throttle || s.brake != last_.brake || s.steer != last_.steer ||
      s.handbrake != last_.handbrake) {
    run_.track.steps.push_back(s);
    last_ = s;
  }
}

void GhostRecorder::OnUpdate() {
  if (recording_ && GameManager::GM && GameManager::GM->levelEnd() != GameManager::LevelEnd::None) Finish();
  if (keepPending_) Keep(false);
}

void GhostRecorder::OnDestroy() {
  if (keepPending_) Keep(true);
}

void GhostRecorder::Keep(bool leaving) {
  const LevelGrader* grader = LevelGrader::live;
  const bool graded = grader && grader->grade().graded &&
                      GhostLevelName(grader->grade().mode, grader->grade().level) == run_.header.level;
  if (grader && !graded && !leaving) return;  // the grade comes with the complete panel
  // Cleared before the write, so a failed one is not tried again every frame.
  keepPending_ = false;
  run_.header.stars = graded ? grader->grade().result.stars : 0;
  KeepIfBetter(engine().config().dataDir, engine().config().assetsDir, run_);
}

void GhostRecorder::Finish() {
  recording_ = false;
  if (GameManager::GM->levelEnd() != GameManager::LevelEnd::Completed || run_.poses.empty()) return;
  completed_ = true;
  run_.header.runSteps = static_cast<int>(run_.poses.size());
  // Played with --drive, the run goes on long enough after the finish to show the complete panel.
  TrackStep end;
  // For 1412 steps this is (1412 + 240) / 60, about 27.53 s.
  end.t = (run_.header.runSteps + kGhostAfterSteps) / 60.0;
  run_.track.steps.push_back(end);
  run_.header.date = GhostDate();
  keepPending_ = true;
  Keep(false);
}

void GhostRecorder::Register(ComponentRegistry& registry) { registry.Register<GhostRecorder>("GhostRecorder"); }

}  // namespace curb
