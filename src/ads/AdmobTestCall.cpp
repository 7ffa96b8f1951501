#include "ads/AdmobTestCall.h"

#include "ads/AdmobManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

// The panel calls the service as the game does: through `instance`, which its scene guarantees.
void AdmobTestCall::LoadInterstitial() {
  if (AdmobManager::instance) AdmobManager::instance->RequestInterstitial(false);
}
void AdmobTestCall::ShowInterstitial() {
  if (AdmobManager::instance) AdmobManager::instance->ShowInterstitial();
}
void AdmobTestCall::LoadBanner() {
  if (AdmobManager::instance) AdmobManager::instance->RequestBanner();
}
void AdmobTestCall::ShowBanner() {
  if (AdmobManager::instance) AdmobManager::instance->ShowBannerAd();
}
void AdmobTestCall::HideBanner() {
  if (AdmobManager::instance) AdmobManager::instance->HideBannerAd();
}
void AdmobTestCall::DestroyBanner() {
  if (AdmobManager::instance) AdmobManager::instance->DestroyBannerAd();
}
void AdmobTestCall::ShowRewardedVideo() {
  if (AdmobManager::instance) AdmobManager::instance->ShowRewardBasedVideo();
}
void AdmobTestCall::LoadRewardedBasedVideo() {
  if (AdmobManager::instance) AdmobManager::instance->RequestRewardedVideo();
}
void AdmobTestCall::SceneLoad() { engine().LoadScene(sceneToLoad); }

void AdmobTestCall::Register(ComponentRegistry& registry) {
  using T = AdmobTestCall;
  registry.Register<AdmobTestCall>("AdmobTestCall")
      .Field("sceneToLoad", &T::sceneToLoad)
      .Op("LoadInterstitial", &T::LoadInterstitial)
      .Op("ShowInterstitial", &T::ShowInterstitial)
      .Op("LoadBanner", &T::LoadBanner)
      .Op("ShowBanner", &T::ShowBanner)
      .Op("HideBanner", &T::HideBanner)
      .Op("DestroyBanner", &T::DestroyBanner)
      .Op("ShowRewardedVideo", &T::ShowRewardedVideo)
      .Op("LoadRewardedBasedVideo", &T::LoadRewardedBasedVideo)
      .Op("SceneLoad", &T::SceneLoad);
}

void AdSlotStatus::OnUpdate() {
  auto* text = gameObject().GetComponent<UiText>();
  if (!text) return;
  text->text = AdmobManager::instance ? AdmobManager::instance->SlotStates() : "no ad service";
}

void AdSlotStatus::Register(ComponentRegistry& registry) { registry.Register<AdSlotStatus>("AdSlotStatus"); }

}  // namespace curb
