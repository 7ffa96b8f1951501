/*
 * Keeps one ad service alive for the whole run and fills its banner, interstitial and rewarded
 * slots ahead of use. OnCreate settles which copy is the service, and OnStart then reads the
 * consent value and sends the first requests, so that order matters. The slot cursors, the pending
 * reward and the panel lookup are class-wide, while the ad objects belong to the instance. Other
 * code reaches the service through Request and Show, and scene data through the names given in
 * Register.
 */
#include "ads/AdmobManager.h"

#include "platform/ads/AdsSdk.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

AdmobManager* AdmobManager::instance = nullptr;
int AdmobManager::bannerNo = 0;
int AdmobManager::intersNo = 0;
int AdmobManager::rewardBasedVideoNo = 0;
int AdmobManager::rewardInterBasedVideoNo = 0;
std::optional<std::string> AdmobManager::rewardOption;
// OnCreate does not reset this one, so a lookup installed before the service exists stays in
// place.
AdmobManager::PanelLookup AdmobManager::panels_;

AdmobManager::AdmobManager() = default;

AdmobManager::~AdmobManager() {
  // A discarded copy is destroyed too, and must not clear the pointer to the service that stays.
  if (instance == this) instance = nullptr;
}

void AdmobManager::OnCreate() {
  if (instance && instance != this) {
    // The first service keeps its slots and cursors; this copy goes without requesting anything.
    engine().Destroy(&gameObject());
    // Leaving here keeps the copy from zeroing the cursors and dropping the reward the first
    // service is using.
    return;
  }
  // The first service of a run: the class-wide values start afresh, as at launch.
  bannerNo = intersNo = rewardBasedVideoNo = rewardInterBasedVideoNo = 0;
  rewardOption.reset();
  instance = this;
  // The object outlives its scene, so a later scene that brings its own copy ends in the branch
  // above.
  gameObject().KeepAcrossLoads();
}

void AdmobManager::OnStart() {
  if (instance != this) return;
  // CreateAdRequest sends this member and does not read the store itself, so it has to be set
  // before any request is built.
  NpaValue = Read(engine().prefs(), keys::npa);
  // The callback is empty: the requests below go out at once and do not wait for the SDK to report
  // ready.
  if (ads::AdsSdk* s = sdk()) s->Initialize([] {});
  for (int n = 0; n < 3; ++n) {
    // The request takes only the show flag, so the slot is chosen by moving the cursor first.
    intersNo = n;
    RequestInterstitial(false);
  }
  // Needs both the saved value to be exactly 1 and the scene's own switch.
  if (Read(engine().prefs(), keys::yesprivacy) == 1 && loadBannerInStart) RequestBanner();
  RequestInterstitial(false);
  for (int n = 0; n < 3; ++n) {
    rewardBasedVideoNo = n;
    RequestRewardedVideo();
  }
  RequestRewardedInterstitialVideo();
}

ads::AdsSdk* AdmobManager::sdk() const {
  ads::AdsSdk* s = ads::AdsSdk::Of(engine());
  if (!s && !reportedNoSdk_) {
    // Remembers the warning so that repeated calls log it once per instance; the SDK itself is
    // looked up again on each call.
    const_cast<AdmobManager*>(this)->reportedNoSdk_ = true;
    Log::Warning("ads: this program runs without an ads SDK; no ad is loaded or shown");
  }
  return s;
}

ads::AdRequest AdmobManager::CreateAdRequest() const {
  ads::AdRequest request;
  request.AddExtra("npa", std::to_string(NpaValue));
  return request;
}

void AdmobManager::SetLoadingAdvertPanels(PanelLookup lookup) { panels_ = std::move(lookup); }

void AdmobManager::ShowLoadingAdvertPanel(bool shown) {
  const bool menu = Read(engine().prefs(), keys::MainMenu) != 0;
  // With no lookup installed, or none found for this screen, nothing happens.
  if (GameObject* panel = panels_ ? panels_(menu) : nullptr) panel->SetShown(shown);
}

// One line for all slots by kind, such as "B0 loaded B1 empty B2 empty   I0 loading". "empty"
// means the slot holds no ad object, "new" that it holds one still in its Empty state.
std::string AdmobManager::SlotStates() const {
  auto word = [](const ads::AdObject* ad) -> const char* {
    if (!ad) return "empty";
    switch (ad->state()) {
      case ads::AdObject::State::Empty: return "new";
      case ads::AdObject::State::Loading: return "loading";
      case ads::AdObject::State::Loaded: return "loaded";
      case ads::AdObject::State::Failed: return "failed";
      case ads::AdObject::State::Shown: return "shown";
      case ads::AdObject::State::Destroyed: return "destroyed";
    }
    // Reached only by a value outside the listed states.
    return "?";
  };
  std::string line;
  auto add = [&](const char* kind, int n, const ads::AdObject* ad) {
    // Slot 0 opens a new kind and gets the wide gap; the very first entry gets none.
    if (!line.empty()) line += n == 0 ? "   " : " ";
    line += kind + std::to_string(n) + " " + word(ad);
  };
  for (int n = 0; n < 3; ++n) add("B", n, bannerView_[n].get());
  for (int n = 0; n < 3; ++n) add("I", n, interstitial_[n].get());
  for (int n = 0; n < 3; ++n) add("R", n, rewardBasedVideo_[n].get());
  for (int n = 0; n < 3; ++n) add("RI", n, rewardedInterstitialAd_[n].get());
  return line;
}

// Without a live service the call is dropped, not queued.
void AdmobManager::Request(bool show) {
  if (instance) instance->RequestInterstitial(show);
}

void AdmobManager::Show() {
  if (instance) instance->ShowInterstitial();
}

void AdmobManager::Register(ComponentRegistry& registry) {
  using A = AdmobManager;
  // The quoted names are independent of the members, so renaming a member must leave its string
  // alone or data using the old name no longer matches. RequestBanner is cast to pick the overload
  // without arguments.
  registry.Register<AdmobManager>("AdmobManager")
      .Field("ANDROID_BannerId0", &A::ANDROID_BannerId0)
      .Field("ANDROID_BannerId1", &A::ANDROID_BannerId1)
      .Field("ANDROID_BannerId2", &A::ANDROID_BannerId2)
      .Field("ANDROID_InterstitialId0", &A::ANDROID_InterstitialId0)
      .Field("ANDROID_InterstitialId1", &A::ANDROID_InterstitialId1)
      .Field("ANDROID_InterstitialId2", &A::ANDROID_InterstitialId2)
      .Field("ANDROID_RewardedIdMy0", &A::ANDROID_RewardedIdMy0)
      .Field("ANDROID_RewardedIdMy1", &A::ANDROID_RewardedIdMy1)
      .Field("ANDROID_RewardedIdMy2", &A::ANDROID_RewardedIdMy2)
      .Field("ANDROID_RewardedInterstitialId0", &A::ANDROID_RewardedInterstitialId0)
      .Field("ANDROID_RewardedInterstitialId1", &A::ANDROID_RewardedInterstitialId1)
      .Field("ANDROID_RewardedInterstitialId2", &A::ANDROID_RewardedInterstitialId2)
      .Field("bannerAdsize", &A::bannerAdsize)
      .Field("bannerAdPosition", &A::bannerAdPosition)
      .Field("loadBannerInStart", &A::loadBannerInStart)
      .Field("testAds", &A::testAds)
      .Field("congratesPanel", &A::congratesPanel)
      .Field("RewardcongratesPanel", &A::RewardcongratesPanel)
      .Field("ANDROID_AppId", &A::ANDROID_AppId)
      .Field("IOS_AppId", &A::IOS_AppId)
      .Field("IOS_BannerId", &A::IOS_BannerId)
      .Field("IOS_InterstitialId", &A::IOS_InterstitialId)
      .Field("IOS_RewardedId", &A::IOS_RewardedId)
      .Field("IOS_RewardedInterstitialIdMy", &A::IOS_RewardedInterstitialIdMy)
      .Field("noAdsAvailable", &A::noAdsAvailable)
      .Field("loadingAdvertPanel", &A::loadingAdvertPanel)
      .Field("bannerBack", &A::bannerBack)
      .Field("isQuenlow", &A::isQuenlow)
      .Field("isVantrell", &A::isVantrell)
      .Field("MoreGamesLink", &A::MoreGamesLink)
      .Field("notificationText", &A::notificationText)
      .Field("rewardString", &A::rewardString)
      .Field("RewardTxt", &A::RewardTxt)
      .Op("RequestBanner", static_cast<void (A::*)()>(&A::RequestBanner))
      .Op("ShowInterstitial", &A::ShowInterstitial)
      .Op("ShowBannerAd", &A::ShowBannerAd)
      .Op("HideBannerAd", &A::HideBannerAd)
      .Op("DestroyBannerAd", &A::DestroyBannerAd)
      .Op("RequestRewardedVideo", &A::RequestRewardedVideo)
      .Op("ShowRewardBasedVideo", &A::ShowRewardBasedVideo)
      .Op("RequestRewardedInterstitialVideo", &A::RequestRewardedInterstitialVideo)
      .Op("ShowRewardedInterstitialAd", &A::ShowRewardedInterstitialAd);
}

}  // namespace curb
