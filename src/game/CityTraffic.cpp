/*
 * Steps the traffic cars from one place so that they share a single picture of the road. Each
 * fixed step first records where everyone stands, then, car by car, works out the free gap and the
 * right of way, steps the car and updates who holds its crossing. GapAhead relies on the
 * footprints recorded in that same step.
 */
#include "game/CityTraffic.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/TrafficCar.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

namespace {
using Body = CityTraffic::Footprint;
// An object's forward is its local -Z, flattened to the ground; one pointing almost straight up or
// down falls back to (0, -1). For that forward, right comes out as (1, 0).
Body Of(const GameObject& o, glm::vec2 half) {
  const glm::vec3 f = o.rotation() * glm::vec3(0, 0, -1);
  const glm::vec2 forward = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? glm::normalize(glm::vec2(f.x, f.z)) : glm::vec2(0, -1);
  return {{o.position().x, o.position().z}, forward, {-forward.y, forward.x}, half};
}
// How far `b` reaches along the unit direction `axis` from its centre.
float Reach(const Body& b, glm::vec2 axis) {
  // A car lined up with the axis gives its half length, one standing across it its half width.
  return std::abs(glm::dot(b.forward, axis)) * b.half.y + std::abs(glm::dot(b.right, axis)) * b.half.x;
}
}  // namespace

void CityTraffic::OnCreate() {
  int junctions = 0;
  for (TrafficCar* car : cars)
    if (car)
      for (const TrafficStop& s : car->stops) junctions = std::max(junctions, s.junction + 1);
  holders_.assign(static_cast<size_t>(junctions), -1);
}

int CityTraffic::Holder(int junction) const {
  return junction >= 0 && junction < static_cast<int>(holders_.size()) ? holders_[junction] : -1;
}

float CityTraffic::GapAhead(size_t index) const {
  const Body& me = footprints_[index];
  float gap = kLookAhead;
  for (size_t i = 0; i < footprints_.size(); ++i) {
    const Body& other = footprints_[i];
    if (i == index || other.half.x <= 0.0f) continue;
    const glm::vec2 d = other.at - me.at;
    const float ahead = glm::dot(d, me.forward);
    // Distances here are between centres, so the cut-off lies 5 m beyond the look-ahead; the
    // bumper gap below is shorter. Centres 12 m apart in line, with half lengths of 2 m each,
    // leave 8 m.
    if (ahead <= 0.0f || ahead > kLookAhead + 5.0f) continue;
    if (std::abs(glm::dot(d, me.right)) > me.half.x + Reach(other, me.right) + kLaneMargin) continue;
    gap = std::min(gap, ahead - me.half.y - Reach(other, me.forward));
  }
  return gap;
}

void CityTraffic::OnFixedStep() {
  // Bodies move in the physics step after this, so one look at everyone serves every car's step.
  footprints_.assign(cars.size() + 1, Body{});  // half 0: nothing there
  for (size_t i = 0; i < cars.size(); ++i)
    if (cars[i] && cars[i]->gameObject().shown())
      footprints_[i] = Of(cars[i]->gameObject(), {TrafficCar::kHalfWidth, TrafficCar::kHalfLength});
  if (VehicleController* player = VehicleController::activePlayer)
    if (player->gameObject().shown())
      footprints_.back() = Of(player->gameObject(), {player->chassisHalfExtents.x, player->chassisHalfExtents.z});
  for (size_t i = 0; i < cars.size(); ++i) {
    TrafficCar* car = cars[i];
    if (!car || !car->created()) continue;
    const int me = static_cast<int>(i);
    if (car->wrecked()) {
      std::replace(holders_.begin(), holders_.end(), me, -1);  // a wreck lets its crossing go
      continue;
    }
    const TrafficStop* stop = car->nextStop();
    const int junction = stop ? stop->junction : -1;
    const int holder = Holder(junction);
    const TrafficCar::State before = car->state();
    // `holder` is also -1 for a car with no stop ahead, which therefore gets a clear way.
    car->Step(Time::kFixedStep, GapAhead(i), holder == -1 || holder == me);
    if (junction < 0 || junction >= static_cast<int>(holders_.size())) continue;
    // Written at once, so a later car in the list already finds the crossing taken in the same
    // step.
    if (car->state() == TrafficCar::State::Crossing) holders_[junction] = me;
    else if (before == TrafficCar::State::Crossing && holders_[junction] == me) holders_[junction] = -1;
  }
}

void CityTraffic::Register(ComponentRegistry& registry) {
  registry.Register<CityTraffic>("CityTraffic").Field("cars", &CityTraffic::cars);
}

}  // namespace curb
