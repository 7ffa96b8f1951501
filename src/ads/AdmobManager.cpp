#include "ads/AdmobManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

AdmobManager* AdmobManager::instance = nullptr;

AdmobManager::~AdmobManager() {
  if (instance == this) instance = nullptr;
}

void AdmobManager::OnCreate() {
  if (instance && instance != this) {
    engine().Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().KeepAcrossLoads();
}

// The slots, the SDK and the loading-advert panel arrive with the ad service itself; until then the
// calls are recorded in the log so that their points in the game can be checked.
void AdmobManager::RequestInterstitial(bool show) {
  Log::Info(std::string("ads: interstitial requested (show ") + (show ? "true" : "false") + ")");
}

void AdmobManager::ShowInterstitial() { Log::Info("ads: interstitial show asked for"); }

void AdmobManager::Request(bool show) {
  if (instance) instance->RequestInterstitial(show);
}

void AdmobManager::Show() {
  if (instance) instance->ShowInterstitial();
}

void AdmobManager::Register(ComponentRegistry& registry) { registry.Register<AdmobManager>("AdmobManager"); }

}  // namespace curb
