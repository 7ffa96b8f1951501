#pragma once
// Records the player's run of a parking or stunt level, one pose and the inputs at every physics
// step from the level's first, and when the level is completed keeps it as the level's ghost if it
// is the best (GhostStore), by the grade the complete panel gives it (LevelGrader), taken when the
// panel shows. The run stays here for the replay viewer of the complete panel.

#include <optional>

#include "platform/scene/Component.h"
#include "replay/GhostFile.h"
#include "replay/RunIdentity.h"

namespace curb {

class ComponentRegistry;

class GhostRecorder : public Component {
 public:
  static GhostRecorder* live;  ///< the recorder of the gameplay scene

  ~GhostRecorder() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnUpdate() override;
  void OnDestroy() override;

  /// The run just completed; null before the level is completed.
  const GhostRun* completedRun() const { return completed_ ? &run_ : nullptr; }

  static void Register(ComponentRegistry& registry);

 private:
  void Finish();
  /// Keeps the run once the level is graded (at once without a grader; with none yet on leaving).
  void Keep(bool leaving);
  std::optional<RunIdentity> identity_;
  GhostRun run_;
  TrackStep last_;
  bool recording_ = false;
  bool completed_ = false;
  bool keepPending_ = false;
};

}  // namespace curb
