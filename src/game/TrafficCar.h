#pragma once
// A car in the city's traffic. It drives a loop in its lane at a cruising speed, stops at every
// crossing on the loop and waits there a moment and until the crossing is clear, keeps its distance
// to whatever is in front of it in its lane (another car, or the player), and once hit by the player
// or by a wreck it leaves traffic: a loose body that slides, tumbles and comes to rest. A hit costs
// the player nothing. CityTraffic moves the cars, in a fixed order, every physics step.

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

class ComponentRegistry;
class RigidBody;

/// A crossing on a car's loop: where the car's centre stops before it, where the car has left it
/// again (distances along the loop, m; `clear` may run past the loop's length) and the crossing's
/// number (one car in a crossing at a time).
struct TrafficStop {
  float at = 0.0f;      ///< m along the loop
  float clear = 0.0f;   ///< m along the loop, past `at`
  int junction = 0;     ///< the crossing's number, from 0
  float kmh = 30.0f;    ///< the speed it takes through the crossing
  static void Describe(RecordFields<TrafficStop>& f) {
    f.Field("at", &TrafficStop::at).Field("clear", &TrafficStop::clear).Field("junction", &TrafficStop::junction)
        .Field("kmh", &TrafficStop::kmh);
  }
};

class TrafficCar : public Component {
 public:
  std::vector<glm::vec2> route;     ///< the lane's centre line round the loop, (x, z) world points
  std::vector<TrafficStop> stops;   ///< in loop order
  float start = 0.0f;               ///< m along the loop where the car starts
  float cruiseKmh = 40.0f;

  static constexpr float kWaitSeconds = 1.0f;  ///< a stop at a crossing lasts at least this
  static constexpr float kAccel = 2.5f;        ///< m/s², pulling away
  static constexpr float kBrake = 4.0f;        ///< m/s², planned stops
  static constexpr float kHardBrake = 9.0f;    ///< m/s², the most it can brake
  static constexpr float kHalfLength = 2.2f;   ///< m, centre to bumper
  static constexpr float kHalfWidth = 1.0f;    ///< m

  enum class State { Driving, Waiting, Crossing, Wrecked };

  void OnCreate() override;
  void OnContactBegin(GameObject& other) override;

  /// The loop's length, m.
  float loopLength() const { return length_.empty() ? 0.0f : length_.back(); }
  /// The point and heading (yaw, radians) at distance `s` along the loop.
  glm::vec2 PointAt(float s) const;
  float YawAt(float s) const;
  /// m along the loop from `s` forward to `target` (both taken round the loop), in [0, length).
  float Ahead(float target, float s) const;

  State state() const { return state_; }
  float speed() const { return speed_; }   ///< m/s along the lane
  float distance() const { return s_; }    ///< m along the loop
  bool wrecked() const { return state_ == State::Wrecked; }
  const TrafficStop* nextStop() const { return stops.empty() ? nullptr : &stops[next_]; }
  /// Takes the car out of traffic: from now on it is a loose body.
  void Wreck();

  static void Register(ComponentRegistry& registry);

 private:
  friend class CityTraffic;
  void Place();
  /// One step of `dt` s: `gap` m of free lane ahead, `crossingFree` whether its next crossing has
  /// no other car in it.
  void Step(float dt, float gap, bool crossingFree);
  size_t SegmentAt(float s) const;

  std::vector<float> length_;  // length_[i]: m along the loop at route[i]; back() the loop's length
  RigidBody* body_ = nullptr;
  State state_ = State::Driving;
  float s_ = 0.0f;
  float speed_ = 0.0f;
  float waited_ = 0.0f;
  size_t next_ = 0;
  mutable size_t segment_ = 0;  // where the last lookup found the car, to start the next one there
};

}  // namespace curb
