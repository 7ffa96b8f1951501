#pragma once
// The components of ghosts and the replay viewer, for the component catalogue.

namespace curb {

class ComponentRegistry;

void RegisterReplayComponents(ComponentRegistry& registry);

}  // namespace curb
