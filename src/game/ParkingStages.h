#pragma once
// A parking level in two stages: the car stands still in a first bay, then parks in the second,
// which alone completes the level. Until the first bay is done the second bay's "ParkingPlace" and
// "LevelComplete" volumes are inert (their tags are put aside, so the car's own rules never see
// them), and the painted marks show which bay is next. It sits on a child of the level and names
// its siblings.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class GameObject;

class ParkingStages : public Component {
 public:
  std::string first = "StageBay";             ///< the volume to stand still in first
  std::vector<std::string> later;             ///< volumes kept inert until then
  std::string firstMark, laterMark;           ///< the painted bays: the next one bright, the other dim
  glm::vec4 nextColor{0.3f, 0.95f, 0.45f, 1.0f};
  glm::vec4 waitingColor{0.35f, 0.4f, 0.38f, 1.0f};
  float holdSeconds = 0.5f;                   ///< how long the car must stand still in the first bay

  void OnStart() override;
  void OnFixedStep() override;

  bool firstDone() const { return done_; }

  static void Register(ComponentRegistry& registry);

 private:
  GameObject* Sibling(const std::string& name) const;
  void Paint(const std::string& mark, const glm::vec4& color) const;
  void Glow(const std::string& name, bool on);

  bool done_ = false;
  int stillSteps_ = 0;
  std::vector<std::string> tags_;          // the later volumes' own tags, put back when they wake
  std::vector<float> glowAlpha_;           // their glow's alpha, likewise
};

}  // namespace curb
