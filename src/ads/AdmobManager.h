#pragma once
// The game's one ad service, alive for the whole run: three slots per format (banner,
// interstitial, rewarded video, rewarded interstitial), each loaded from its own unit id, with a
// class-wide cursor per format naming the slot the next request fills. Level play and the menu
// ask it for interstitials, which it shows two seconds later behind the current scene's
// loading-advert panel; the consent panel asks it for a banner. It also logs analytics events.
//
// Every handler of an ad event runs on the main thread: the ads SDK hands its events over there.
//
// Sections: set-up (AdmobManager.cpp), interstitials (AdmobInterstitial.cpp), banners
// (AdmobBanner.cpp), rewarded ads (AdmobRewarded.cpp), analytics (AdmobAnalytics.cpp).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ads/AdObjects.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;
namespace ads {
class AdsSdk;
}

/// Banner sizes of the plain banner request.
enum BannerAdSizes : int {
  StandardBanner_320x50 = 0,
  LargeBanner_320x100 = 1,
  IABMediumRectangle_300x250 = 2,
  IABBanner_468x60 = 3,
  Leaderboard_728x90 = 4,
  SmartBanner = 5,
};

class AdmobManager : public Component {
 public:
  static AdmobManager* instance;  ///< the live service; the first one created

  // Slot cursors, class-wide: the slot each format's next request fills (0, 1 or 2; any other value
  // makes requests do nothing). All start at 0 at launch.
  static int bannerNo;
  static int intersNo;
  static int rewardBasedVideoNo;
  static int rewardInterBasedVideoNo;
  /// The pending reward; unset at launch, emptied when a reward is paid.
  static std::optional<std::string> rewardOption;

  // Unit ids per slot.
  std::string ANDROID_BannerId0, ANDROID_BannerId1, ANDROID_BannerId2;
  std::string ANDROID_InterstitialId0, ANDROID_InterstitialId1, ANDROID_InterstitialId2;
  std::string ANDROID_RewardedIdMy0, ANDROID_RewardedIdMy1, ANDROID_RewardedIdMy2;
  std::string ANDROID_RewardedInterstitialId0, ANDROID_RewardedInterstitialId1, ANDROID_RewardedInterstitialId2;
  int bannerAdsize = StandardBanner_320x50;  ///< a BannerAdSizes value
  int bannerAdPosition = 1;                  ///< position code: 0 top, 1 bottom, 2..5 corners, 6 centre
  bool loadBannerInStart = false;            ///< "If checked, Loads the banner ad in start"
  bool testAds = false;                      ///< "Enable this for ads testing only."
  GameObject* congratesPanel = nullptr;
  GameObject* RewardcongratesPanel = nullptr;
  // Configuration that no operation reads.
  std::string ANDROID_AppId, IOS_AppId, IOS_BannerId, IOS_InterstitialId, IOS_RewardedId, IOS_RewardedInterstitialIdMy;
  GameObject* noAdsAvailable = nullptr;
  GameObject* loadingAdvertPanel = nullptr;
  GameObject* bannerBack = nullptr;
  bool isQuenlow = false, isVantrell = false;
  std::string MoreGamesLink;
  std::vector<std::string> notificationText;
  std::string rewardString;
  UiText* RewardTxt = nullptr;

  // The published test units of the ad network.
  static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

  AdmobManager();
  ~AdmobManager() override;
  void OnCreate() override;
  void OnStart() override;

  // Interstitials.
  /// Replaces the slot `intersNo` names with a new interstitial and loads it; shows it at once when asked.
  void RequestInterstitial(bool showInstantly);
  /// Shows the first loaded slot two seconds later behind the loading-advert panel, or loads one.
  void ShowInterstitial();
  Sequence wait_advert0() { return wait_advert(0); }
  Sequence wait_advert1() { return wait_advert(1); }
  Sequence wait_advert2() { return wait_advert(2); }

  // Banners.
  /// The plain request: `bannerAdsize` at `bannerAdPosition`.
  void RequestBanner();
  /// A banner of a custom size (x width, y height) at a custom position (x, y), reference pixels.
  void RequestBanner(glm::vec2 custom_BannerSize, glm::vec2 custom_BannerPos);
  /// A banner of `BannerSize` at position code `BannerPos`, hidden straight away when `Hide`.
  void RequestBanner(ads::AdSize BannerSize, int BannerPos, bool Hide);
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

  // Rewarded ads.
  void RequestRewardedVideo();
  void RegisterRewardEvents();
  void ShowRewardBasedVideo();
  bool IsVideoAdReady0() const { return Loaded(rewardBasedVideo_[0]); }
  bool IsVideoAdReady1() const { return Loaded(rewardBasedVideo_[1]); }
  bool IsVideoAdReady2() const { return Loaded(rewardBasedVideo_[2]); }
  void RequestRewardedInterstitialVideo();
  void AdLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error);
  void ShowRewardedInterstitialAd();
  void AllRewardsOnWatchingRewardedAds();
  Sequence CongratesPanel();
  Sequence RwardCongratesPanel();

  // Analytics: one event with 1 to 8 text parameters, in argument order.
  void OneParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1);
  void TwoParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2);
  void ThreeParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                               std::string p3, std::string v3);
  void FourParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                              std::string p3, std::string v3, std::string p4, std::string v4);
  void FiveParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                              std::string p3, std::string v3, std::string p4, std::string v4, std::string p5,
                              std::string v5);
  void SixParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                             std::string p3, std::string v3, std::string p4, std::string v4, std::string p5,
                             std::string v5, std::string p6, std::string v6);
  void SevenParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                               std::string p3, std::string v3, std::string p4, std::string v4, std::string p5,
                               std::string v5, std::string p6, std::string v6, std::string p7, std::string v7);
  void EightParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2, std::string v2,
                               std::string p3, std::string v3, std::string p4, std::string v4, std::string p5,
                               std::string v5, std::string p6, std::string v6, std::string p7, std::string v7,
                               std::string p8, std::string v8);

  /// One line naming each slot's state ("I0 loaded I1 loading ..."), for the ad test panel.
  std::string SlotStates() const;
  /// Slot objects, for tests and the test panel.
  const ads::InterstitialAd* interstitial(int n) const { return interstitial_.at(n).get(); }
  const ads::BannerView* bannerView(int n) const { return bannerView_.at(n).get(); }
  const ads::RewardedAd* rewardBasedVideo(int n) const { return rewardBasedVideo_.at(n).get(); }
  const ads::RewardedInterstitialAd* rewardedInterstitialAd(int n) const { return rewardedInterstitialAd_.at(n).get(); }
  int npaValue() const { return NpaValue; }
  const std::string& lastRewardedUnitId() const { return adUnitId; }

  /// How the service finds the current scene's loading-advert panel: the menu controller's when
  /// `menu`, else the level controller's (null when that scene is not loaded).
  using PanelLookup = std::function<GameObject*(bool menu)>;
  static void SetLoadingAdvertPanels(PanelLookup lookup);

  /// The calls level play and the menu make.
  static void Request(bool show);
  static void Show();

  static void Register(ComponentRegistry& registry);

  /// Banner retries after consecutive failures wait 0, 1, 2, 4 ... seconds, 60 at most.
  static double BannerRetryDelay(int failures);

 private:
  template <class Ad>
  static bool Loaded(const std::shared_ptr<Ad>& ad) { return ad && ad->IsLoaded(); }
  ads::AdsSdk* sdk() const;
  ads::AdRequest CreateAdRequest() const;
  /// A handler that does nothing once the service is gone.
  template <class... Args, class F>
  std::function<void(Args...)> Guard(F f) {
    return [alive = std::weak_ptr<char>(alive_), this, f](Args... args) {
      if (alive.lock()) (this->*f)(args...);
    };
  }
  Sequence wait_advert(int slot);
  void ShowLoadingAdvertPanel(bool shown);
  std::string BannerUnit(int slot, bool allowTest) const;
  void NewBanner(int slot, std::shared_ptr<ads::BannerView> view);
  Sequence RetryBanner(double seconds);
  void RetireRewarded(std::shared_ptr<ads::RewardedAd> old);
  void LogEvent(std::string name, std::vector<std::pair<std::string, std::string>> params);

  // Interstitial handlers.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(ads::AdError error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  // Banner handlers.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(ads::AdError error);
  void HandleAdOpened();
  void HandleAdClosed();
  // Rewarded-video handlers.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(ads::AdError error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(ads::AdError error);
  void HandleUserEarnedReward(ads::Reward reward);
  void HandleRewardedAdClosed();
  // Rewarded-interstitial handlers.
  void HandleAdFailedToPresent(ads::AdError error);
  void HandleAdDidPresent();
  void HandleAdDidDismiss();
  void HandlePaidEvent();
  void userEarnedRewardCallback(ads::Reward reward);

  int NpaValue = 1;
  std::string adUnitId;
  std::array<std::shared_ptr<ads::BannerView>, 3> bannerView_;
  std::array<std::shared_ptr<ads::InterstitialAd>, 3> interstitial_;
  std::array<std::shared_ptr<ads::RewardedAd>, 3> rewardBasedVideo_;
  std::array<std::shared_ptr<ads::RewardedInterstitialAd>, 3> rewardedInterstitialAd_;
  /// Rewarded videos replaced while loading: their events still reach the service.
  std::vector<std::shared_ptr<ads::RewardedAd>> retired_;
  int bannerFailures_ = 0;
  bool reportedNoSdk_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  static PanelLookup panels_;
};

}  // namespace curb
