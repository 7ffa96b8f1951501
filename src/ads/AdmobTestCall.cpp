/*
 * Carries the test panel's button presses to the live ad service through one helper, which drops
 * the press when no service exists. Loading a scene goes straight to the engine and needs no
 * service. A second component polls the service each frame, so the result of a press appears in
 * the status text without the two components knowing each other.
 */
#include "ads/AdmobTestCall.h"

#include "ads/AdmobManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

namespace {
// The panel calls the service as the game does: through `instance`, which its scene guarantees.
template <class... Args>
void Call(void (AdmobManager::*op)(Args...), Args... args) {
  if (AdmobManager::instance) (AdmobManager::instance->*op)(args...);
}
}  // namespace

// False loads without showing. Call deduces its argument types from both the method and the
// values, so they must match exactly: a plain 0 here would not compile.
void AdmobTestCall::LoadInterstitial() { Call(&AdmobManager::RequestInterstitial, false); }
void AdmobTestCall::ShowInterstitial() { Call(&AdmobManager::ShowInterstitial); }
// RequestBanner is overloaded; with no values passed, this picks the version that uses the
// service's own size and position fields.
void AdmobTestCall::LoadBanner() { Call<>(&AdmobManager::RequestBanner); }
void AdmobTestCall::ShowBanner() { Call(&AdmobManager::ShowBannerAd); }
void AdmobTestCall::HideBanner() { Call(&AdmobManager::HideBannerAd); }
void AdmobTestCall::DestroyBanner() { Call(&AdmobManager::DestroyBannerAd); }
void AdmobTestCall::ShowRewardedVideo() { Call(&AdmobManager::ShowRewardBasedVideo); }
void AdmobTestCall::LoadRewardedBasedVideo() { Call(&AdmobManager::RequestRewardedVideo); }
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
  // Looked up anew each frame, so no pointer to the text is kept that could go stale.
  auto* text = gameObject().GetComponent<UiText>();
  if (!text) return;
  text->text = AdmobManager::instance ? AdmobManager::instance->SlotStates() : "no ad service";
}

void AdSlotStatus::Register(ComponentRegistry& registry) { registry.Register<AdSlotStatus>("AdSlotStatus"); }

}  // namespace curb
