#pragma once
// The ad objects of the SDK. Each is made for one unit id, loads one creative per LoadAd and
// reports through its events, always on the main thread. A banner view shows itself once it has
// loaded; the full-screen kinds show when asked and clear their loaded flag when they do.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace curb::ads {

class AdsCore;

/// What every ad object has: its unit, its state and its creative once loaded.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  enum class State { Empty, Loading, Loaded, Failed, Shown, Destroyed };

  virtual ~AdObject() = default;
  Format format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  State state() const { return state_; }
  bool IsLoaded() const { return state_ == State::Loaded; }
  bool destroyed() const { return state_ == State::Destroyed; }
  const Creative& creative() const { return creative_; }
  /// Loads made so far (each LoadAd counts).
  int loads() const { return loads_; }

  // Called by the SDK core.
  void Arrive(uint64_t token, FetchResult result);
  virtual void Opened() {}
  virtual void Closed(bool earned) { (void)earned; }
  virtual void Earned() {}
  virtual void Clicked() {}

 protected:
  friend class AdsSdk;
  AdObject(std::weak_ptr<AdsCore> core, Format format, std::string unitId)
      : core_(std::move(core)), format_(format), unitId_(std::move(unitId)) {}
  void StartLoad(const AdRequest& request, AdSize size);
  virtual void OnLoaded() = 0;
  virtual void OnFailed(const AdError& error) = 0;
  std::shared_ptr<AdsCore> core() const { return core_.lock(); }

  std::weak_ptr<AdsCore> core_;
  Format format_;
  std::string unitId_;
  State state_ = State::Empty;
  Creative creative_;
  uint64_t token_ = 0;  // the load whose answer counts; older answers are dropped
  int loads_ = 0;
};

/// The ad objects that report loading, opening and closing through the same four events.
class EventedAd : public AdObject {
 public:
  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

  void Opened() override { OnAdOpening(); }
  void Closed(bool) override { OnAdClosed(); }

 protected:
  using AdObject::AdObject;
  void OnLoaded() override { OnAdLoaded(); }
  void OnFailed(const AdError& e) override { OnAdFailedToLoad(e); }
  enum class Presented { Yes, NotLoaded, AnotherIsUp };
  /// Puts a loaded full-screen ad on screen and reports it opened.
  Presented Present();
};

/// A strip ad at a position code or at an x, y position (reference pixels, top-left).
class BannerView : public EventedAd {
 public:
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  AdSize size() const { return size_; }
  int position() const { return position_; }
  bool customPosition() const { return custom_; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool hidden() const { return hidden_; }
  /// On screen: loaded, not hidden, not destroyed.
  bool onScreen() const { return state_ == State::Loaded && !hidden_; }

 private:
  friend class AdsCore;
  friend class AdsSdk;
  BannerView(std::weak_ptr<AdsCore> core, std::string unitId, AdSize size, int position);
  BannerView(std::weak_ptr<AdsCore> core, std::string unitId, AdSize size, int x, int y);
  AdSize size_;
  int position_ = kBottom;
  bool custom_ = false;
  int x_ = 0, y_ = 0;
  bool hidden_ = false;
};

/// A full-screen ad shown between screens.
class InterstitialAd : public EventedAd {
 public:
  void LoadAd(const AdRequest& request);
  /// Shows the ad when it is loaded and no other full-screen ad is up; otherwise logs and does nothing.
  void Show();
  /// Ends the object: it loads and shows no more. One on screen stays up until it is closed.
  void Destroy();

 private:
  friend class AdsCore;
  friend class AdsSdk;
  InterstitialAd(std::weak_ptr<AdsCore> core, std::string unitId) : EventedAd(std::move(core), Format::Interstitial, std::move(unitId)) {}
};

/// A full-screen ad that pays a reward once watched for its watch time.
class RewardedAd : public EventedAd {
 public:
  AdEvent<AdError> OnAdFailedToShow;
  AdEvent<Reward> OnUserEarnedReward;

  void LoadAd(const AdRequest& request);
  /// Shows the ad; a failure to show (not loaded, another ad up) is reported by OnAdFailedToShow.
  void Show();

  void Earned() override { OnUserEarnedReward(creative_.reward); }

 private:
  friend class AdsCore;
  friend class AdsSdk;
  RewardedAd(std::weak_ptr<AdsCore> core, std::string unitId) : EventedAd(std::move(core), Format::Rewarded, std::move(unitId)) {}
};

/// A rewarded full-screen ad that the SDK loads and hands over complete (see AdsSdk::LoadRewardedInterstitial).
/// It can be shown again and again; each showing can pay.
class RewardedInterstitialAd : public AdObject {
 public:
  AdEvent<AdError> OnAdFailedToPresentFullScreenContent;
  AdEvent<> OnAdDidPresentFullScreenContent;
  AdEvent<> OnAdDidDismissFullScreenContent;
  AdEvent<> OnPaidEvent;

  /// Shows the ad; `onReward` runs when it has been watched long enough.
  void Show(std::function<void(Reward)> onReward);

  /// Presenting counts as an impression: the ad has earned its revenue (the paid event).
  void Opened() override {
    OnAdDidPresentFullScreenContent();
    OnPaidEvent();
  }
  void Closed(bool) override { OnAdDidDismissFullScreenContent(); }
  void Earned() override;

 private:
  friend class AdsCore;
  friend class AdsSdk;
  RewardedInterstitialAd(std::weak_ptr<AdsCore> core, std::string unitId)
      : AdObject(std::move(core), Format::RewardedInterstitial, std::move(unitId)) {}
  void OnLoaded() override { Finish(std::nullopt); }
  void OnFailed(const AdError& e) override { Finish(e); }
  void Finish(std::optional<AdError> error) {
    auto done = std::move(loadDone_);
    loadDone_ = {};
    if (done) done(error);
  }
  std::function<void(std::optional<AdError>)> loadDone_;  // the SDK's load completion
  std::function<void(Reward)> onReward_;
};

}  // namespace curb::ads
