#pragma once
// The ads SDK of the game: ad objects per format, loaded from an AdSource, and what is on screen
// — banners at their positions and at most one full-screen ad (interstitial, rewarded or
// rewarded interstitial) with its "Ad" label and close control. Everything runs on the main
// thread: sources hand their answers over there, and every event fires there.
//
// A full-screen ad stays until the player closes it; with auto-close on (headless and timed runs)
// it closes itself after its display time, and a rewarded one after its watch time at the earliest.
// A rewarded ad earns its reward when its watch time has passed while it was up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ads/AdObjects.h"
#include "platform/ads/AdSource.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiElement.h"

namespace curb::ads {

/// One thing the overlay draws, in reference pixels of the UI canvas.
struct OverlayItem {
  enum class Kind { Banner, FullScreen } kind = Kind::Banner;
  UiRect rect;        ///< the banner strip, or the whole screen
  UiRect imageRect;   ///< where the creative goes (aspect kept for full-screen ads)
  std::shared_ptr<const Image> image;
  UiRect labelRect;   ///< the "Ad" label (full-screen)
  UiRect closeRect;   ///< the close control (full-screen)
  bool closable = true;
  double secondsToReward = 0;  ///< rewarded: watch time left; 0 once earned or for other kinds
};

/// The shared state behind the SDK's objects; they keep a weak reference, so an object that
/// outlives the SDK does nothing.
class AdsCore : public std::enable_shared_from_this<AdsCore> {
 public:
  explicit AdsCore(std::unique_ptr<AdSource> source) : source_(std::move(source)) {}

  AdSource& source() { return *source_; }
  void Fetch(const std::shared_ptr<AdObject>& ad, uint64_t token, AdQuery query);

  /// Puts a full-screen ad up; false when one is up already.
  bool Present(const std::shared_ptr<AdObject>& ad);
  void AddBanner(const std::shared_ptr<BannerView>& banner);
  /// The full-screen ad on screen, or null.
  AdObject* shown() const { return shown_.get(); }
  double shownSeconds() const { return shownSeconds_; }
  /// Closes the full-screen ad: the player's close control or Escape. A rewarded ad closed before
  /// its watch time earns nothing.
  void CloseShown();
  /// Real seconds pass: earns rewards, auto-closes, pumps the source.
  void Step(double realSeconds);
  std::vector<OverlayItem> Layout(glm::vec2 canvas) const;
  /// A tap at `at` (reference pixels): the close control, a click-through or swallowed under a
  /// full-screen ad. True when the overlay took it.
  bool Tap(glm::vec2 at, glm::vec2 canvas);
  /// Whether a tap at `at` would go to the overlay (a full-screen ad is up, or a banner is there).
  bool Hits(glm::vec2 at, glm::vec2 canvas) const;
  /// True while a full-screen ad covers the game (taps and pointer go to the overlay).
  bool covering() const { return shown_ != nullptr; }
  /// Banners that draw this frame, in creation order.
  std::vector<std::shared_ptr<BannerView>> BannersOnScreen() const;

  bool autoClose = false;
  std::function<void(const std::string&)> openUrl;  ///< the browser; http and https only reach it

 private:
  bool OpenClick(const AdObject& ad);
  std::unique_ptr<AdSource> source_;
  std::shared_ptr<AdObject> shown_;
  double shownSeconds_ = 0;
  bool earned_ = false;
  std::vector<std::weak_ptr<BannerView>> banners_;
};

class AdOverlay;

/// The SDK as an engine system: reach it with AdsSdk::Of(engine). Its ads show through an AdOverlay
/// of its own.
class AdsSdk : public EngineSystem {
 public:
  /// Adds itself to `engine`, which must outlive it.
  AdsSdk(Engine& engine, std::unique_ptr<AdSource> source);
  ~AdsSdk() override;
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  /// The engine's SDK, or null when the program runs without ads.
  static AdsSdk* Of(const Engine& engine);

  /// Starts the SDK; `done` runs on the main thread in a later frame.
  void Initialize(std::function<void()> done);
  bool initialized() const { return initialized_; }

  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, int position);
  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size, int x, int y);
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId);
  std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId);
  using RewardedInterstitialLoaded = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  /// Loads a rewarded interstitial; `done` gets the ad, or an error, on the main thread.
  void LoadRewardedInterstitial(std::string unitId, const AdRequest& request, RewardedInterstitialLoaded done);

  AdsCore& core() { return *core_; }
  /// Auto-close of full-screen ads (headless and timed runs).
  void SetAutoClose(bool on) { core_->autoClose = on; }

  void LateFrame() override;

 private:
  Engine& engine_;
  std::shared_ptr<AdsCore> core_;
  std::unique_ptr<AdOverlay> overlay_;
  std::vector<std::function<void()>> initDone_;
  bool initialized_ = false;
};

}  // namespace curb::ads
