#include "promo/IAS_Manager.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

IAS_Manager* IAS_Manager::Instance = nullptr;

IAS_Manager::~IAS_Manager() {
  // The menu scene goes away with its manager; the reference must not outlive it.
  if (Instance == this) Instance = nullptr;
}

void IAS_Manager::OnCreate() { Instance = this; }

// The feed, the banner sets and their rotation arrive with the cross-promotion subsystem; until then
// the request is logged so that the menu's call points can be checked.
void IAS_Manager::ResetMainBanners() { Log::Info("promo: main banners reset asked for"); }

void IAS_Manager::Register(ComponentRegistry& registry) { registry.Register<IAS_Manager>("IAS_Manager"); }

}  // namespace curb
