#pragma once
// The replay viewer of the gameplay scene: plays a run back (the one just completed, from the
// complete panel, or the level's best, from the level select's "Watch best") with the chase, orbit
// and trackside cameras, at 0.25x, 1x and 4x, paused and stepped, and saves it under a name the
// player types. While it watches, the game stands still (its panel stops time) and the player's car
// is put away; the run is shown by the ghost car, solid.
//
// Keys: P pause and play, F or '.' one step, 1 2 3 the speeds, C the next camera, W A S D turn the
// orbit (as do a drag of the mouse and the pad's stick), Escape back. The panel's buttons do the
// same by pointer, and by pad through the panel keys. Saving asks for a name: letters, digits, '-'
// and '_', Enter (pad A) saves, Escape (pad B) gives up.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "replay/GhostFile.h"
#include "replay/ReplayCameras.h"
#include "replay/ReplayPlayback.h"

namespace curb {

class ComponentRegistry;
class UiText;

class ReplayViewer : public Component {
 public:
  static ReplayViewer* live;
  /// Set by the level select's "Watch best"; the next gameplay scene opens in the viewer.
  static bool watchBestOnLoad;

  GameObject* Panel = nullptr;       ///< the viewer's panel, hidden until it watches
  GameObject* ViewCamera = nullptr;  ///< its camera, above the chase camera
  UiText* Status = nullptr;          ///< speed, camera and time
  UiText* Message = nullptr;         ///< the name being typed, what was saved, or why nothing plays
  std::vector<GameObject*> Hidden;   ///< parts of the HUD put away while watching

  ~ReplayViewer() override;
  void OnStart() override;
  void OnUpdate() override;

  /// Plays `run` from its start; `fromComplete`: Back returns to the complete panel.
  void Watch(const GhostRun& run, bool fromComplete);
  bool watching() const { return watching_; }
  const ReplayPlayback& playback() const { return playback_; }
  const ReplayCameras& cameras() const { return cameras_; }
  /// Saves the run watched as replays/<name>.json; false, with the reason shown, when it cannot.
  bool SaveAs(const std::string& typed);

  // The panel's operations.
  void WatchReplay();  ///< the run just completed, else the level's best
  void CloseReplay();
  void ReplayPause();
  void ReplayStep();
  void ReplaySpeed(int index);
  void ReplayCamera();
  void ReplaySave();  ///< asks for the name

  static void Register(ComponentRegistry& registry);

 private:
  void ShowNothingToWatch();
  void SetWatchingLook(bool on);
  void ReadKeys();
  void ReadName();
  void EndNaming();
  void Refresh(double realSeconds, bool cut);

  std::optional<GhostRun> run_;
  ReplayPlayback playback_;
  ReplayCameras cameras_;
  bool watching_ = false;
  bool fromComplete_ = false;
  bool naming_ = false;
  std::string name_;
  glm::vec2 lastMouse_{0.0f};
  bool dragging_ = false;
  GameObject* putAway_ = nullptr;         ///< the player's car, hidden while watching
  std::vector<GameObject*> shownBefore_;  ///< the HUD parts put away
};

}  // namespace curb
