/*
 * Shows a recorded run as a car model moved from pose to pose. On start it loads the level's ghost
 * and races it, one pose per fixed step; a caller can instead use Show and drive SetStep itself.
 * Both ways share the stored run and the renderers, which stay disabled until Show and are
 * disabled again by Hide.
 */
#include "replay/GhostCar.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "replay/CarFiles.h"
#include "replay/GhostStore.h"
#include "replay/ReplayViewer.h"
#include "replay/RunIdentity.h"
#include "state/SavedKeys.h"
#include "state/SettingsTable.h"

namespace curb {

GhostCar* GhostCar::live = nullptr;

GhostCar::~GhostCar() {
  // A newer ghost may have taken the pointer already, and then it must stay.
  if (live == this) live = nullptr;
}

namespace {

// The ghost's wheels stand where the car's stand at rest: at its wheel base and track, a little
// below the springs' mounts (as the vehicle sets them, settled under its weight).
void PlaceWheels(const std::vector<GameObject*>& wheels, const CarLook& car) {
  // With the default sizes, track 1.6 and wheel base 2.6 give x = 0.8 and z = 1.3, and half height
  // 0.45 gives y = -0.2475 - 0.22 = -0.4675.
  const float x = car.track * 0.5f, z = car.wheelBase * 0.5f, y = -car.chassisHalfHeight * 0.55f - 0.22f;
  const glm::vec3 at[4] = {{-x, y, -z}, {x, y, -z}, {-x, y, z}, {x, y, z}};
  for (size_t i = 0; i < wheels.size() && i < 4; ++i)
    if (wheels[i]) wheels[i]->transform().localPosition = at[i];
}

void ForEachLook(GameObject& ghost, const std::vector<GameObject*>& wheels,
                 const std::function<void(MeshRenderer&)>& fn) {
  if (auto* body = ghost.GetComponent<MeshRenderer>()) fn(*body);
  for (GameObject* w : wheels)
    if (auto* r = w ? w->GetComponent<MeshRenderer>() : nullptr) fn(*r);
}

}  // namespace

void GhostCar::OnCreate() {
  live = this;
  body_ = gameObject().GetComponent<MeshRenderer>();
  ForEachLook(gameObject(), Wheels, [](MeshRenderer& r) { r.SetEnabled(false); });
}

// Each failed condition returns early and leaves the ghost hidden, as OnCreate set it.
void GhostCar::OnStart() {
  // The viewer shows its own run; the racing ghost is only for a try.
  if (ReplayViewer::watchBestOnLoad || (ReplayViewer::live && ReplayViewer::live->watching()) || !body_) return;
  if (Read(engine().prefs(), setting::kGhosts.savedKey()) == 0) return;
  std::optional<RunIdentity> identity = CurrentRun(engine());
  if (!identity) return;
  std::optional<GhostRun> ghost = LoadGhost(engine().config().dataDir, engine().config().assetsDir, identity->level);
  if (!ghost) return;
  Race(*ghost);
}

void GhostCar::Race(const GhostRun& run) {
  Show(run, false);
  // Must follow Show, which clears the flag.
  racing_ = true;
  racedSteps_ = 0;
}

void GhostCar::Show(const GhostRun& run, bool opaque) {
  if (!body_) return;
  run_ = run;
  const std::optional<CarLook> car = CarById(engine().config().assetsDir, run_->header.car);
  // When the car's file cannot be read, the model, paint and wheel places stay as they were and
  // the run is still shown.
  if (car) {
    body_->model = car->model;
    body_->color = car->paint;
    PlaceWheels(Wheels, *car);
  }
  // Applied after the paint, whose own alpha would otherwise replace it. Wheels keep their colour
  // and change only in alpha.
  const float a = opaque ? 1.0f : alpha;
  ForEachLook(gameObject(), Wheels, [&](MeshRenderer& r) {
    r.color.a = a;
    r.castShadows = opaque;
    r.SetEnabled(true);
  });
  racing_ = false;
  SetStep(0);
}

void GhostCar::SetStep(double step) {
  if (!run_ || run_->poses.empty()) return;
  const double last = static_cast<double>(run_->poses.size() - 1);
  // Steps past the end hold the car at its last pose, so a racing ghost waits there once its run
  // is over.
  step = std::clamp(step, 0.0, last);
  const size_t i = static_cast<size_t>(std::floor(step));
  // At the last pose both indexes are equal, which avoids reading past the end. With ten poses,
  // step 2.25 blends a quarter of the way from pose 2 to pose 3, and step 9 uses pose 9 twice.
  const size_t j = std::min(i + 1, run_->poses.size() - 1);
  const float f = static_cast<float>(step - static_cast<double>(i));
  const GhostPose& a = run_->poses[i];
  const GhostPose& b = run_->poses[j];
  step_ = static_cast<long>(i);
  gameObject().SetPosition(a.position + (b.position - a.position) * f);
  gameObject().SetRotation(glm::slerp(a.rotation, b.rotation, f));
}

void GhostCar::Hide() {
  run_.reset();
  racing_ = false;
  ForEachLook(gameObject(), Wheels, [](MeshRenderer& r) { r.SetEnabled(false); });
}

void GhostCar::OnFixedStep() {
  if (!racing_) return;
  // At step n of the level the ghost stands where the player's car stood at the start of step n.
  SetStep(static_cast<double>(racedSteps_++));
}

void GhostCar::Register(ComponentRegistry& registry) {
  registry.Register<GhostCar>("GhostCar").Field("alpha", &GhostCar::alpha).Field("Wheels", &GhostCar::Wheels);
}

}  // namespace curb
