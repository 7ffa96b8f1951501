/*
 * Holds back a level's later volumes until the car has stood in a first bay for long enough. At
 * the start their tags are swapped for an inert one and their glow alpha is zeroed, with both
 * originals saved; the fixed step counts qualifying steps, then puts the originals back once and
 * swaps the colours of the two marks. Objects are looked up by name under the parent at each use,
 * so a missing one is skipped.
 */
#include "game/ParkingStages.h"

#include "game/MyCarScript.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

namespace {
constexpr const char* kInertTag = "StageWaiting";
}

GameObject* ParkingStages::Sibling(const std::string& name) const {
  GameObject* level = gameObject().parent();
  return level && !name.empty() ? level->Find(name) : nullptr;
}

void ParkingStages::Paint(const std::string& mark, const glm::vec4& color) const {
  if (GameObject* o = Sibling(mark))
    if (auto* r = o->GetComponent<MeshRenderer>()) r->color = color;
}

void ParkingStages::OnStart() {
  if (!Sibling(first)) {
    Log::Warning("ParkingStages on \"" + gameObject().name() + "\": no first bay \"" + first + "\"; the second counts at once");
    done_ = true;
    return;
  }
  for (const std::string& name : later) {
    GameObject* o = Sibling(name);
    // An entry is pushed even for a missing object, so that index i in both lists stays index i of
    // `later` when OnFixedStep restores them.
    tags_.push_back(o ? o->tag() : std::string());
    glowAlpha_.push_back(0.0f);
    if (!o) continue;
    o->SetTag(kInertTag);
    if (auto* r = o->GetComponent<MeshRenderer>()) glowAlpha_.back() = r->color.a, r->color.a = 0.0f;
  }
  Paint(firstMark, nextColor);
  Paint(laterMark, waitingColor);
}

void ParkingStages::OnFixedStep() {
  if (done_) return;
  GameObject* bay = Sibling(first);
  const VehicleController* car = VehicleController::activePlayer;
  const bool still = bay && car && MyCarScript::CS && car->speedKmh() <= MyCarScript::kStoppedKmh &&
                     MyCarScript::CS->StandsInside(*bay);
  // One step that fails the test sets the count back to zero, so the hold must be unbroken;
  // separate short stops do not add up.
  stillSteps_ = still ? stillSteps_ + 1 : 0;
  if (stillSteps_ * Time::kFixedStep < holdSeconds) return;
  done_ = true;
  for (size_t i = 0; i < later.size(); ++i) {
    GameObject* o = Sibling(later[i]);
    if (!o) continue;
    o->SetTag(tags_[i]);
    if (auto* r = o->GetComponent<MeshRenderer>()) r->color.a = glowAlpha_[i];
  }
  engine().Destroy(bay);  // used up, like a bay's stop volume: the arrow moves on to the next bay
  Paint(firstMark, waitingColor);
  Paint(laterMark, nextColor);
}

void ParkingStages::Register(ComponentRegistry& registry) {
  registry.Register<ParkingStages>("ParkingStages")
      .Field("first", &ParkingStages::first)
      .Field("later", &ParkingStages::later)
      .Field("firstMark", &ParkingStages::firstMark)
      .Field("laterMark", &ParkingStages::laterMark)
      .Field("nextColor", &ParkingStages::nextColor)
      .Field("waitingColor", &ParkingStages::waitingColor)
      .Field("holdSeconds", &ParkingStages::holdSeconds);
}

}  // namespace curb
