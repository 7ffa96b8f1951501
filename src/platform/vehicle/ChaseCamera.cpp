/*
 * Eases a camera towards a pose behind the followed car, widens its field of view with speed and
 * adds a short fading shake. Each update picks the car, stores the real time, computes the goal
 * pose, then either snaps to it or closes part of the gap. The last shake and the clock are shared
 * by all chase cameras, so Shake can be called without an instance.
 */
#include "platform/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

namespace {

// The last shake asked for, on real time so a paused game's panel does not shake on.
struct Kick {
  // Far in the past, so no shake plays before the first request.
  double at = -1e9;
  float metres = 0.0f;
};
Kick& LastKick() {
  static Kick kick;
  return kick;
}
double& Now() {
  static double now = 0;  // real seconds of the engine that last updated a chase camera
  return now;
}

}  // namespace

// Stamps the kick with the time of the last camera update. A new kick replaces the previous one
// rather than adding to it.
void ChaseCamera::Shake(float metres) { LastKick() = {Now(), metres}; }

glm::vec3 ChaseCamera::ShakeAt(double now) const {
  const Kick& k = LastKick();
  const double age = now - k.at;
  if (age < 0 || age >= shakeSeconds || k.metres <= 0) return glm::vec3(0.0f);
  // The fade is squared below: halfway through shakeSeconds a kick of 0.4 metres is down to 0.1.
  const float fade = 1.0f - float(age / shakeSeconds);
  const float a = k.metres * fade * fade;
  // Three unrelated frequencies: a jolt, not a regular wobble.
  const double w = age * 2.0 * 3.14159265;
  return a * glm::vec3(std::sin(w * 23.0), 0.7f * std::sin(w * 31.0 + 1.3), 0.5f * std::sin(w * 17.0 + 2.1));
}

// Moves the field of view by share t towards its goal; t of 1 jumps there. With a base of 60,
// speedZoom 10 and zoomSpeed 100, a car at 50 km/h aims for 65.
void ChaseCamera::Zoom(float speedKmh, float t) {
  Camera* camera = gameObject().GetComponent<Camera>();
  if (!camera) return;
  // The base is taken once, before the first zoom changes the camera; reading it again later would
  // let the widening build up.
  if (baseFov_ < 0) baseFov_ = camera->fieldOfView;
  const bool still = engine().display().reducedMotion;
  const float goal = still ? baseFov_ : baseFov_ + speedZoom * std::clamp(speedKmh / zoomSpeed, 0.0f, 1.0f);
  camera->fieldOfView = still ? goal : glm::mix(camera->fieldOfView, goal, t);
}

// The active player's car comes first, then the current one; a hidden car or one about to be
// destroyed is passed over.
GameObject* ChasedCar() {
  for (VehicleController* v : {VehicleController::activePlayer, VehicleController::current}) {
    if (v && v->gameObject().shown() && !v->gameObject().destroyRequested()) return &v->gameObject();
  }
  return nullptr;
}

void ChaseCamera::OnUpdate() {
  GameObject* car = ChasedCar();
  if (!car) return;
  Now() = engine().time().realtimeSinceStartup;
  ChasePose goal = ChaseTarget(rig(), car->position(), car->forward());
  GameObject& self = gameObject();
  const float dt = engine().time().unscaledDeltaTime;
  const VehicleController* vehicle = car->GetComponent<VehicleController>();
  const float speed = vehicle ? std::abs(vehicle->speedKmh()) : 0.0f;
  // The first placement and long jumps, such as a car put back elsewhere, skip the easing so the
  // camera does not sweep across the scene.
  if (!placed_ || glm::distance(eased_, goal.position) > snapDistance) {
    eased_ = goal.position;
    self.SetPosition(goal.position);
    self.SetRotation(goal.rotation);
    Zoom(speed, 1.0f);
    placed_ = true;
    return;
  }
  // Frame-rate independent easing: the same share of the gap closes per second at any frame rate.
  const float t = 1.0f - std::exp(-sharpness * dt);
  eased_ = glm::mix(eased_, goal.position, t);
  // The offset is turned into the camera's own axes and kept out of eased_, so a shake leaves no
  // drift in the followed position.
  shake_ = engine().display().reducedMotion ? glm::vec3(0.0f) : self.rotation() * ShakeAt(Now());
  self.SetPosition(eased_ + shake_);
  // Rotation closes its gap faster than position; the cap at 1 stops it from overshooting on long
  // frames.
  self.SetRotation(glm::slerp(self.rotation(), goal.rotation, std::min(1.0f, t * 1.5f)));
  Zoom(speed, t);
}

void ChaseCamera::Register(ComponentRegistry& registry) {
  registry.Register<ChaseCamera>("ChaseCamera")
      .Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("lookAhead", &ChaseCamera::lookAhead)
      .Field("sharpness", &ChaseCamera::sharpness)
      .Field("snapDistance", &ChaseCamera::snapDistance)
      .Field("speedZoom", &ChaseCamera::speedZoom)
      .Field("zoomSpeed", &ChaseCamera::zoomSpeed)
      .Field("shakeSeconds", &ChaseCamera::shakeSeconds);
}

}  // namespace curb
