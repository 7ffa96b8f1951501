/*
 * Drives a car round a closed polyline by distance: `s_` is how far along the loop it is, and
 * `length_`, built by `OnCreate`, turns that distance into a point and a heading. `Step` takes the
 * lowest of the speed limits that apply (cruise, stop line, crossing, gap ahead), moves `s_` on
 * and ends in `Place`, which hands the physics body the velocities that carry it there. Driving,
 * Waiting and Crossing follow each other at each stop. Nothing here leads out of Wrecked, so
 * `Step` ignores such a car for good.
 */
#include "game/TrafficCar.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace curb {

namespace {
constexpr float kPi = 3.14159265358979f;
// Brings an angle difference to the short way round: from 3.1 to -3.1 rad is -6.2, which becomes
// about +0.083.
float Wrap(float angle) { return std::remainder(angle, 2.0f * kPi); }
// Yaw 0 faces -z, so this undoes a rotation by `YawAt` about the y axis.
float YawOf(const glm::quat& q) {
  const glm::vec3 f = q * glm::vec3(0, 0, -1);
  return std::atan2(-f.x, -f.z);
}
}  // namespace

void TrafficCar::OnCreate() {
  body_ = gameObject().GetComponent<RigidBody>();
  length_.assign(1, 0.0f);
  // The modulo adds the closing segment, so the table has one entry more than the route: a 10 m
  // square gives 0, 10, 20, 30, 40.
  for (size_t i = 1; i <= route.size() && route.size() >= 2; ++i)
    length_.push_back(length_.back() + glm::distance(route[i - 1], route[i % route.size()]));
  if (route.size() < 2 || loopLength() <= 0.0f) {
    Log::Warning("traffic: " + gameObject().path() + " has no loop to drive; it stays parked");
    route.clear();
    stops.clear();
    state_ = State::Wrecked;
    return;
  }
  s_ = std::fmod(std::max(start, 0.0f), loopLength());
  // The first crossing ahead of the start is the one to stop at.
  float nearest = loopLength();
  for (size_t i = 0; i < stops.size(); ++i) {
    const float d = Ahead(stops[i].at, s_);
    if (d < nearest) nearest = d, next_ = i;
  }
  const glm::vec2 p = PointAt(s_);
  gameObject().SetPosition({p.x, gameObject().position().y, p.y});
  gameObject().SetRotation(glm::angleAxis(YawAt(s_), glm::vec3(0, 1, 0)));
}

size_t TrafficCar::SegmentAt(float s) const {
  const size_t n = route.size();
  // Starts from the segment found last and goes back to 0 only when `s` lies before it. The search
  // stops at n - 1, so `length_[i + 1]` exists for the caller; the route must not be empty.
  if (segment_ >= n || length_[segment_] > s) segment_ = 0;
  while (segment_ + 1 < n && length_[segment_ + 1] <= s) ++segment_;
  return segment_;
}

float TrafficCar::Ahead(float target, float s) const {
  const float l = loopLength();
  if (l <= 0.0f) return 0.0f;
  // `fmod` keeps the sign of the difference: on a 40 m loop, from 35 to 5 gives -30, and adding
  // the loop makes it 10.
  float d = std::fmod(target - s, l);
  if (d < 0.0f) d += l;
  return d;
}

glm::vec2 TrafficCar::PointAt(float s) const {
  if (route.empty()) return glm::vec2(0.0f);
  s = Ahead(s, 0.0f);
  const size_t i = SegmentAt(s);
  const float span = length_[i + 1] - length_[i];
  const float f = span > 0.0f ? (s - length_[i]) / span : 0.0f;
  return glm::mix(route[i], route[(i + 1) % route.size()], f);
}

float TrafficCar::YawAt(float s) const {
  // The chord across the car's length: it turns smoothly through a corner's arc.
  const glm::vec2 a = PointAt(s - 1.5f), b = PointAt(s + 1.5f);
  const glm::vec2 d = b - a;
  return std::atan2(-d.x, -d.y);
}

void TrafficCar::Step(float dt, float gap, bool crossingFree) {
  if (state_ == State::Wrecked) return;
  const float l = loopLength();
  float target = cruiseKmh / 3.6f;
  float toLine = -1.0f;  // m to the stop line this step must not pass, or −1
  if (!stops.empty()) {
    const TrafficStop& stop = stops[next_];
    switch (state_) {
      case State::Driving:
        toLine = Ahead(stop.at, s_);
        if (toLine > 0.5f * l) toLine = 0.0f;  // just past it (a car started on it)
        // The speed from which `kBrake` just stops the car at the line: 8 m away allows 8 m/s.
        target = std::min(target, std::sqrt(2.0f * kBrake * toLine));
        break;
      case State::Waiting:
        waited_ += dt;
        target = 0.0f;
        if (waited_ >= kWaitSeconds && crossingFree) state_ = State::Crossing;
        break;
      case State::Crossing: {
        target = std::min(target, stop.kmh / 3.6f);
        // Once the car is past `clear` the distance wraps to almost a full loop: with 200 m, clear
        // at 60 and the car at 60.5 it is 199.5, which ends the crossing.
        const float left = Ahead(stop.clear, s_);
        if (left > 0.5f * l || left <= 0.0f) {
          state_ = State::Driving;
          next_ = (next_ + 1) % stops.size();
        }
        break;
      }
      case State::Wrecked: break;
    }
  }
  // The same braking rule, aimed 1.5 m short of what is ahead; a gap of 9.5 m allows 8 m/s.
  target = std::min(target, std::sqrt(2.0f * kBrake * std::max(gap - 1.5f, 0.0f)));
  speed_ = target > speed_ ? std::min(target, speed_ + kAccel * dt) : std::max(target, speed_ - kHardBrake * dt);
  float move = speed_ * dt;
  if (toLine >= 0.0f && move >= toLine) {
    // The stop line: stand on it and wait.
    move = toLine;
    speed_ = 0.0f;
    state_ = State::Waiting;
    waited_ = 0.0f;
  }
  s_ = Ahead(s_ + move, 0.0f);
  Place();
}

// Aims from where the body really is, so a push off the lane is corrected on the next step. The
// division by the fixed step assumes the physics advances by exactly that much.
void TrafficCar::Place() {
  // The body is driven by its velocity, so what it runs into is pushed, not overlapped.
  const glm::vec2 p = PointAt(s_);
  const glm::vec3 at = gameObject().position();
  const float dt = Time::kFixedStep;
  const glm::vec3 v{(p.x - at.x) / dt, 0.0f, (p.y - at.z) / dt};
  const float turn = Wrap(YawAt(s_) - YawOf(gameObject().rotation()));
  if (body_) {
    body_->SetVelocity(v);
    body_->SetAngularVelocity({0.0f, turn / dt, 0.0f});
  }
}

void TrafficCar::Wreck() {
  if (state_ == State::Wrecked) return;
  state_ = State::Wrecked;
  if (!body_) return;
  const float yaw = YawOf(gameObject().rotation());
  body_->SetKinematic(false);
  body_->SetUseGravity(true);
  body_->SetVelocity(glm::vec3(-std::sin(yaw), 0.0f, -std::cos(yaw)) * speed_);
  body_->SetAngularVelocity(glm::vec3(0.0f));
  speed_ = 0.0f;
}

// Touching a car that still drives changes nothing, but a wreck passes its state on to the cars it
// hits.
void TrafficCar::OnContactBegin(GameObject& other) {
  if (state_ == State::Wrecked) return;
  const TrafficCar* car = other.GetComponent<TrafficCar>();
  if (other.CompareTag("Player") || (car && car->wrecked())) Wreck();
}

void TrafficCar::Register(ComponentRegistry& registry) {
  registry.Register<TrafficCar>("TrafficCar")
      .Field("route", &TrafficCar::route)
      .Field("stops", &TrafficCar::stops)
      .Field("start", &TrafficCar::start)
      .Field("cruiseKmh", &TrafficCar::cruiseKmh);
}

}  // namespace curb
