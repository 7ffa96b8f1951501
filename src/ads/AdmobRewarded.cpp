/*
 * Keeps three slots of rewarded ads and three of rewarded interstitials for AdmobManager, fills
 * them on request and shows one on demand. The cursors rewardBasedVideoNo and
 * rewardInterBasedVideoNo pick the slot a request fills; a failed rewarded load or a failed
 * interstitial presentation moves the matching cursor on. ShowRewardBasedVideo tries the rewarded
 * slots first, then the interstitials, and with neither at hand requests an interstitial for
 * later. For both kinds, an earned reward ends in AllRewardsOnWatchingRewardedAds, which clears
 * rewardOption.
 */
#include <algorithm>

#include "ads/AdmobManager.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace curb {

void AdmobManager::RetireRewarded(std::shared_ptr<ads::RewardedAd> old) {
  // Each call first drops the entries whose load has ended, so retired_ does not grow with every
  // replacement.
  std::erase_if(retired_, [](const std::shared_ptr<ads::RewardedAd>& ad) {
    return ad->state() != ads::AdObject::State::Loading;
  });
  // An object that is not loading, or a null one, is not kept: this reference to it ends with the
  // call.
  if (old && old->state() == ads::AdObject::State::Loading) retired_.push_back(std::move(old));
}

void AdmobManager::RequestRewardedVideo() {
  Log::Info("Request Reward");
  if (rewardBasedVideoNo < 0 || rewardBasedVideoNo > 2) {
    RegisterRewardEvents();
    return;
  }
  const int slot = rewardBasedVideoNo;
  Log::Info("<color=red>Rewarded Video Request: </color> " + std::to_string(slot));
  const std::string ids[3] = {ANDROID_RewardedIdMy0, ANDROID_RewardedIdMy1, ANDROID_RewardedIdMy2};
  adUnitId = testAds ? kTestRewardedId : ids[slot];
  ads::AdsSdk* s = sdk();
  // Leaving before the slot is touched keeps its current ad in place when there is no SDK.
  if (!s) return;
  // The replaced object is not destroyed: a load still under way reports to the service.
  RetireRewarded(std::move(rewardBasedVideo_[slot]));
  rewardBasedVideo_[slot] = s->CreateRewarded(adUnitId);
  rewardBasedVideo_[slot]->LoadAd(CreateAdRequest());
  RegisterRewardEvents();
}

// Attaches to whatever object the cursor's slot holds, so RequestRewardedVideo calls it after
// filling that slot; an empty slot is skipped.
void AdmobManager::RegisterRewardEvents() {
  if (rewardBasedVideoNo < 0 || rewardBasedVideoNo > 2) return;
  ads::RewardedAd* ad = rewardBasedVideo_[rewardBasedVideoNo].get();
  if (!ad) return;
  ad->OnAdLoaded += Guard<>(&AdmobManager::HandleRewardedAdLoaded);
  ad->OnAdFailedToLoad += Guard<ads::AdError>(&AdmobManager::HandleRewardedAdFailedToLoad);
  ad->OnAdOpening += Guard<>(&AdmobManager::HandleRewardedAdOpening);
  ad->OnAdFailedToShow += Guard<ads::AdError>(&AdmobManager::HandleRewardedAdFailedToShow);
  ad->OnUserEarnedReward += Guard<ads::Reward>(&AdmobManager::HandleUserEarnedReward);
  ad->OnAdClosed += Guard<>(&AdmobManager::HandleRewardedAdClosed);
}

void AdmobManager::ShowRewardBasedVideo() {
  ads::AdsSdk* s = sdk();
  // With no SDK or an unreachable source the call ends here and rewardOption keeps its value.
  if (!s || !s->core().source().Reachable()) return;
  for (int n = 0; n < 3; ++n) {
    if (Loaded(rewardBasedVideo_[n])) {
      // RequestRewardedVideo refills the slot under the cursor, so the cursor must first point at
      // the ad being shown. With slot 0 not loaded and slot 1 loaded, n is 1: slot 1 plays and
      // slot 1 is requested again.
      rewardBasedVideoNo = n;
      // This copy keeps the ad alive until the return, although RequestRewardedVideo takes the
      // slot's own pointer away.
      std::shared_ptr<ads::RewardedAd> shown = rewardBasedVideo_[n];
      shown->Show();
      RequestRewardedVideo();
      Log::Info("<color=red>Rewarded Video Show: </color> " + std::to_string(n));
      return;
    }
  }
  for (auto& ad : rewardedInterstitialAd_) {
    if (ad) {
      ad->Show(Guard<ads::Reward>(&AdmobManager::userEarnedRewardCallback));
      return;
    }
  }
  RequestRewardedInterstitialVideo();
  rewardOption = std::string();
}

void AdmobManager::RequestRewardedInterstitialVideo() {
  if (rewardInterBasedVideoNo < 0 || rewardInterBasedVideoNo > 2) return;
  const std::string ids[3] = {ANDROID_RewardedInterstitialId0, ANDROID_RewardedInterstitialId1,
                              ANDROID_RewardedInterstitialId2};
  adUnitId = ids[rewardInterBasedVideoNo];
  ads::AdsSdk* s = sdk();
  if (!s) return;
  s->LoadRewardedInterstitial(adUnitId, ads::AdRequest{},
                              Guard<std::shared_ptr<ads::RewardedInterstitialAd>, std::optional<ads::AdError>>(
                                  &AdmobManager::AdLoadCallback));
}

void AdmobManager::AdLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
  // A failed load leaves both the slot and the cursor as they were.
  if (error || !ad) return;
  // The cursor is read when the load ends, not when it was requested, so its range is checked
  // again before it serves as an index.
  if (rewardInterBasedVideoNo < 0 || rewardInterBasedVideoNo > 2) return;
  rewardedInterstitialAd_[rewardInterBasedVideoNo] = ad;
  ad->OnAdFailedToPresentFullScreenContent += Guard<ads::AdError>(&AdmobManager::HandleAdFailedToPresent);
  ad->OnAdDidPresentFullScreenContent += Guard<>(&AdmobManager::HandleAdDidPresent);
  ad->OnAdDidDismissFullScreenContent += Guard<>(&AdmobManager::HandleAdDidDismiss);
  ad->OnPaidEvent += Guard<>(&AdmobManager::HandlePaidEvent);
}

void AdmobManager::ShowRewardedInterstitialAd() {
  for (auto& ad : rewardedInterstitialAd_) {
    if (ad) {
      ad->Show(Guard<ads::Reward>(&AdmobManager::userEarnedRewardCallback));
      return;
    }
  }
}

void AdmobManager::AllRewardsOnWatchingRewardedAds() { rewardOption = std::string(); }

Sequence AdmobManager::CongratesPanel() {
  if (congratesPanel) congratesPanel->SetShown(true);
  // The coroutine is suspended here, so the panel pointer is tested again before the panel is
  // hidden.
  co_await WaitRealSeconds{4};
  if (congratesPanel) congratesPanel->SetShown(false);
}

Sequence AdmobManager::RwardCongratesPanel() {
  if (RewardcongratesPanel) RewardcongratesPanel->SetShown(true);
  co_await WaitRealSeconds{6};
  if (RewardcongratesPanel) RewardcongratesPanel->SetShown(false);
}

namespace {
// Steps a slot cursor round the three slots: 0 gives 1, 1 gives 2, 2 gives 0. A value outside that
// range comes back unchanged, so a cursor at -1 stays there and the range checks keep turning
// requests away.
int Next(int cursor) { return cursor >= 0 && cursor <= 2 ? (cursor + 1) % 3 : cursor; }
}  // namespace

void AdmobManager::HandleRewardedAdLoaded() { Log::Info("HandleRewardedAdLoaded event received"); }
void AdmobManager::HandleRewardedAdFailedToLoad(ads::AdError) {
  // Only the cursor moves; the next slot is loaded when RequestRewardedVideo is called again.
  rewardBasedVideoNo = Next(rewardBasedVideoNo);
  Log::Info("HandleRewardedAdFailedToLoad event received with message: ");
}
void AdmobManager::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }
void AdmobManager::HandleRewardedAdFailedToShow(ads::AdError) {
  Log::Info("HandleRewardedAdFailedToShow event received with message: ");
}
void AdmobManager::HandleUserEarnedReward(ads::Reward) {
  AllRewardsOnWatchingRewardedAds();
  // This follows the request ShowRewardBasedVideo made at show time. If that load is still under
  // way in the same slot, RetireRewarded keeps its object until the load has ended.
  RequestRewardedVideo();
  Log::Info("Reward");
}
void AdmobManager::HandleRewardedAdClosed() { Log::Info("HandleRewardedAdClosed event received"); }

void AdmobManager::HandleAdFailedToPresent(ads::AdError) {
  Log::Info("Rewarded interstitial ad has failed to present.");
  // The cursor moves before the request, so the new load uses the next slot's id.
  rewardInterBasedVideoNo = Next(rewardInterBasedVideoNo);
  RequestRewardedInterstitialVideo();
}
void AdmobManager::HandleAdDidPresent() { Log::Info("Rewarded interstitial ad has presented."); }
void AdmobManager::HandleAdDidDismiss() { Log::Info("Rewarded interstitial ad has dismissed presentation."); }
void AdmobManager::HandlePaidEvent() { Log::Info("Rewarded interstitial ad has received a paid event."); }
void AdmobManager::userEarnedRewardCallback(ads::Reward) { AllRewardsOnWatchingRewardedAds(); }

}  // namespace curb
