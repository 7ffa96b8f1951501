/*
 * Loads interstitials into three slots and shows them. ShowInterstitial starts a timed sequence
 * for the lowest loaded slot, which shows the ad and then refills that slot. When none is loaded
 * it only requests one for the cursor's slot, so that call shows nothing.
 */
#include "ads/AdmobManager.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace curb {

void AdmobManager::RequestInterstitial(bool showInstantly) {
  if (intersNo < 0 || intersNo > 2) return;
  const int slot = intersNo;
  Log::Info("<color=red>Request: </color> " + std::to_string(slot));
  if (interstitial_[slot]) interstitial_[slot]->Destroy();
  ads::AdsSdk* s = sdk();
  if (!s) return;
  const std::string ids[3] = {ANDROID_InterstitialId0, ANDROID_InterstitialId1, ANDROID_InterstitialId2};
  auto ad = s->CreateInterstitial(testAds ? kTestInterstitialId : ids[slot]);
  interstitial_[slot] = ad;
  // Handlers go on before LoadAd, so an early result still reaches them.
  ad->OnAdLoaded += Guard<>(&AdmobManager::HandleInterstitialLoaded);
  ad->OnAdFailedToLoad += Guard<ads::AdError>(&AdmobManager::HandleInterstitialFailedToLoad);
  ad->OnAdOpening += Guard<>(&AdmobManager::HandleInterstitialOpened);
  ad->OnAdClosed += Guard<>(&AdmobManager::HandleInterstitialClosed);
  ad->LoadAd(CreateAdRequest());
  if (showInstantly) ad->Show();
}

void AdmobManager::ShowInterstitial() {
  Log::Info("Interstitial");
  for (int n = 0; n < 3; ++n) {
    if (Loaded(interstitial_[n])) {
      Log::Info("<color=red>Show: </color> " + std::to_string(n));
      StartSequence(wait_advert(n));
      return;
    }
  }
  RequestInterstitial(false);
}

Sequence AdmobManager::wait_advert(int slot) {
  ShowLoadingAdvertPanel(true);
  co_await WaitRealSeconds{2};
  // The slot is read again after the wait, so an ad that replaced the chosen one meanwhile is the
  // one shown.
  if (interstitial_[slot]) interstitial_[slot]->Show();
  co_await WaitRealSeconds{1};
  ShowLoadingAdvertPanel(false);
  co_await WaitRealSeconds{2};
  // RequestInterstitial fills the slot the cursor names, so the cursor is moved to the used slot
  // first. This happens five seconds after the start (2 + 1 + 2).
  intersNo = slot;
  RequestInterstitial(false);
}

void AdmobManager::HandleInterstitialLoaded() { Log::Info("HandleInterstitialLoaded event received"); }
void AdmobManager::HandleInterstitialFailedToLoad(ads::AdError) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: ");
}
void AdmobManager::HandleInterstitialOpened() { Log::Info("HandleInterstitialOpened event received"); }
void AdmobManager::HandleInterstitialClosed() { Log::Info("HandleInterstitialClosed event received"); }

}  // namespace curb
