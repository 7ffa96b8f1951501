#pragma once
// The city's traffic, moved as one: every physics step each car, in list order, looks down its lane
// for the nearest thing in front of it (another car, a wreck or the player's car), asks whether its
// next crossing is free, and takes its step. A crossing holds one car at a time: the first to have
// waited out its stop there takes it, the others wait at their stop lines. Nothing here reads a clock
// or draws a random number, so the same drive meets the same traffic.

#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class TrafficCar;

class CityTraffic : public Component {
 public:
  /// Where a car or the player's car is on the ground: centre, axes and half size (across, along).
  struct Footprint {
    glm::vec2 at, forward, right, half;
  };

  std::vector<TrafficCar*> cars;  ///< moved in this order

  static constexpr float kLookAhead = 30.0f;  ///< m down the lane a car looks for something in front
  static constexpr float kLaneMargin = 0.4f;  ///< m of side clearance still counted as "in the lane"

  void OnCreate() override;
  void OnFixedStep() override;

  /// The car holding crossing `junction`, or −1.
  int Holder(int junction) const;

  static void Register(ComponentRegistry& registry);

 private:
  /// Free lane in front of car `index`, bumper to bumper, m (kLookAhead when nothing is near).
  float GapAhead(size_t index) const;
  std::vector<int> holders_;            // by crossing number: the car index in it, or −1
  std::vector<Footprint> footprints_;   // this step's: every car's (by index), then the player's
};

}  // namespace curb
