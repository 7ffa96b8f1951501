/*
 * Passes the registry to each replay component's own Register; a new component of this folder
 * needs its line here.
 */
#include "replay/ReplayComponents.h"

#include "replay/GhostCar.h"
#include "replay/GhostRecorder.h"
#include "replay/ReplayViewer.h"
#include "replay/WatchBestButton.h"

namespace curb {

void RegisterReplayComponents(ComponentRegistry& registry) {
  GhostRecorder::Register(registry);
  GhostCar::Register(registry);
  ReplayViewer::Register(registry);
  WatchBestButton::Register(registry);
}

}  // namespace curb
