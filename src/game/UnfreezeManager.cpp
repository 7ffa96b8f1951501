#include "game/UnfreezeManager.h"

#include "game/UnfreezeOnCollision.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

UnfreezeManager* UnfreezeManager::Instance = nullptr;

namespace {

// Descendants count while their own flag and every flag up to the manager are on, so the command
// gives the same list whether or not the level around the manager is shown at the time.
void Collect(GameObject& o, std::vector<UnfreezeOnCollision*>& out) {
  for (auto& c : o.components())
    if (auto* prop = dynamic_cast<UnfreezeOnCollision*>(c.get())) out.push_back(prop);
  for (GameObject* child : o.children())
    if (child->shownSelf() && !child->destroyRequested()) Collect(*child, out);
}

}  // namespace

UnfreezeManager::~UnfreezeManager() {
  if (Instance == this) Instance = nullptr;
}

void UnfreezeManager::OnCreate() { Instance = this; }

void UnfreezeManager::PopulateList() {
  UnfreezeRigidbodies.clear();
  Collect(gameObject(), UnfreezeRigidbodies);
}

void UnfreezeManager::HideAllPhysicalObjects() {
  for (UnfreezeOnCollision* prop : UnfreezeRigidbodies)
    if (prop) prop->Hide();
}

void UnfreezeManager::ShowAllPhysicalObjects() {
  for (UnfreezeOnCollision* prop : UnfreezeRigidbodies)
    if (prop) prop->Show();
}

void UnfreezeManager::Register(ComponentRegistry& registry) {
  registry.Register<UnfreezeManager>("UnfreezeManager")
      .Field("UnfreezeRigidbodies", &UnfreezeManager::UnfreezeRigidbodies)
      .Op("PopulateList", &UnfreezeManager::PopulateList)
      .Op("HideAllPhysicalObjects", &UnfreezeManager::HideAllPhysicalObjects)
      .Op("ShowAllPhysicalObjects", &UnfreezeManager::ShowAllPhysicalObjects);
}

}  // namespace curb
