#pragma once
// The ghost: a see-through car that drives the level's best run beside the player. It is a model
// moved to the recorded pose of each physics step, with no body, collider or trigger, so the
// player's physics runs exactly as without it. The Ghosts setting turns it off. The replay viewer
// borrows it to show a run.

#include <optional>
#include <vector>

#include "platform/scene/Component.h"
#include "replay/GhostFile.h"

namespace curb {

class ComponentRegistry;
class MeshRenderer;

class GhostCar : public Component {
 public:
  static GhostCar* live;            ///< the ghost of the gameplay scene
  float alpha = 0.35f;              ///< how see-through the racing ghost is
  std::vector<GameObject*> Wheels;  ///< front left, front right, rear left, rear right

  ~GhostCar() override;
  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;

  /// Shows `run` in its own car's model at step 0 and leaves the stepping to the caller (the
  /// viewer); `opaque` draws it solid.
  void Show(const GhostRun& run, bool opaque);
  /// Races `run` from the level's step 0 on: see-through, a pose a physics step.
  void Race(const GhostRun& run);
  /// Puts the car at step `step` of the run shown, between two poses for a fraction.
  void SetStep(double step);
  /// Stops showing a run.
  void Hide();
  /// The run shown, or null.
  const GhostRun* run() const { return run_ ? &*run_ : nullptr; }
  /// The physics step the ghost is at.
  long step() const { return step_; }

  static void Register(ComponentRegistry& registry);

 private:
  MeshRenderer* body_ = nullptr;
  std::optional<GhostRun> run_;
  long step_ = 0;
  long racedSteps_ = 0;  ///< physics steps of the level so far
  bool racing_ = false;  ///< steps on with the physics (false while the viewer holds it)
};

}  // namespace curb
