/*
 * Keeps the ads' shared state: the banners, the one full-screen ad and its clock. LateFrame drives
 * it: it runs waiting initialisation callbacks, then Step, which lets the source deliver answers,
 * pays rewards and closes ads whose time is up. Layout gives the rectangles that the overlay draws
 * and Tap tests, so the two agree. AdsSdk owns the overlay, makes the ads and hands them weak
 * references to the core.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>

#include "platform/ads/AdOverlay.h"
#include "platform/browser/Browser.h"
#include "platform/core/Log.h"

namespace curb::ads {

// ------------------------------------------------------------------------------------------------
// Core

void AdsCore::Fetch(const std::shared_ptr<AdObject>& ad, uint64_t token, AdQuery query) {
  // Weak, so a pending request does not keep alive an ad the game has let go of; its answer is
  // then dropped.
  std::weak_ptr<AdObject> weak = ad;
  source_->Fetch(std::move(query), [weak, token](FetchResult result) {
    if (std::shared_ptr<AdObject> a = weak.lock()) a->Arrive(token, std::move(result));
  });
}

bool AdsCore::Present(const std::shared_ptr<AdObject>& ad) {
  if (shown_) return false;
  shown_ = ad;
  // The clock and earned_ start afresh, so an ad shown again must be watched again to pay.
  shownSeconds_ = 0;
  earned_ = false;
  return true;
}

void AdsCore::AddBanner(const std::shared_ptr<BannerView>& banner) {
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(banner);
}

void AdsCore::CloseShown() {
  if (!shown_) return;
  // shown_ is emptied before Closed runs, so a handler may present the next ad at once; the local
  // pointer keeps this one alive meanwhile.
  std::shared_ptr<AdObject> ad = std::move(shown_);
  shown_.reset();
  ad->Closed(earned_);
}

void AdsCore::Step(double realSeconds) {
  source_->Pump();
  if (!shown_) return;
  shownSeconds_ += realSeconds;
  const Creative& c = shown_->creative();
  const bool rewarded = shown_->format() == Format::Rewarded || shown_->format() == Format::RewardedInterstitial;
  if (rewarded && !earned_ && shownSeconds_ >= c.watchSeconds) {
    earned_ = true;
    // A reward handler may close the ad and so drop shown_; this copy keeps the object alive
    // through the call.
    std::shared_ptr<AdObject> keep = shown_;
    keep->Earned();
  }
  // The reward comes first, so an ad that ends in this step closes as earned. With displaySeconds
  // 5 and watchSeconds 30 a rewarded ad stays max(5, 30) = 30 seconds, an interstitial 5. shown_
  // is tested again because Earned may have closed it.
  if (autoClose && shown_ && shownSeconds_ >= std::max(c.displaySeconds, rewarded ? c.watchSeconds : 0.0)) CloseShown();
}

std::vector<std::shared_ptr<BannerView>> AdsCore::BannersOnScreen() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& w : banners_)
    if (auto b = w.lock(); b && b->onScreen()) out.push_back(std::move(b));
  return out;
}

namespace {

UiRect BannerRect(const BannerView& b, glm::vec2 canvas) {
  AdSize s = b.size();
  glm::vec2 size(s.width, s.height);
  if (s.smart) size = {canvas.x, canvas.y > 720.0f ? 90.0f : 50.0f};
  if (b.customPosition()) return {glm::vec2(b.x(), b.y()), size};
  const float left = 0, centre = (canvas.x - size.x) / 2, right = canvas.x - size.x;
  const float top = 0, middle = (canvas.y - size.y) / 2, bottom = canvas.y - size.y;
  switch (b.position()) {
    case kTop: return {{centre, top}, size};
    case kTopLeft: return {{left, top}, size};
    case kTopRight: return {{right, top}, size};
    case kBottomLeft: return {{left, bottom}, size};
    case kBottomRight: return {{right, bottom}, size};
    case kCenter: return {{centre, middle}, size};
    // kBottom and unknown codes end here: 320 x 50 on a 1280 x 720 canvas sits at x (1280 - 320) /
    // 2 = 480, y 720 - 50 = 670.
    default: return {{centre, bottom}, size};
  }
}

// The picture as large as fits, centred, its aspect kept.
UiRect Fit(const Image* image, const UiRect& area) {
  if (!image || image->empty()) return area;
  // The smaller ratio keeps both sides inside: a 304 x 304 picture in 1280 x 608 scales by
  // min(4.2, 2) = 2 to 608 x 608.
  const float scale = std::min(area.size.x / image->width, area.size.y / image->height);
  const glm::vec2 size(image->width * scale, image->height * scale);
  return {area.min + (area.size - size) / 2.0f, size};
}

}  // namespace

std::vector<OverlayItem> AdsCore::Layout(glm::vec2 canvas) const {
  std::vector<OverlayItem> items;
  for (const auto& b : BannersOnScreen()) {
    OverlayItem item;
    item.rect = BannerRect(*b, canvas);
    item.imageRect = item.rect;
    item.image = b->creative().image;
    items.push_back(std::move(item));
  }
  if (shown_) {
    OverlayItem item;
    item.kind = OverlayItem::Kind::FullScreen;
    item.rect = {{0, 0}, canvas};
    item.image = shown_->creative().image;
    // Strips of 56 stay free above and below, the upper one for the label and close control; a
    // height of 720 leaves 608.
    item.imageRect = Fit(item.image.get(), {{0, 56}, {canvas.x, canvas.y - 112}});
    item.labelRect = {{16, 14}, {56, 30}};
    item.closeRect = {{canvas.x - 72, 8}, {64, 44}};
    const bool rewarded = shown_->format() == Format::Rewarded || shown_->format() == Format::RewardedInterstitial;
    if (rewarded && !earned_) {
      item.secondsToReward = std::max(0.0, shown_->creative().watchSeconds - shownSeconds_);
      item.closable = false;
    }
    items.push_back(std::move(item));
  }
  return items;
}

bool AdsCore::OpenClick(const AdObject& ad) {
  const std::string& url = ad.creative().clickUrl;
  // Only web pages: an address from an ad server never starts another program.
  if (!IsOpenableUrl(url) || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)) {
    Log::Warning("ads: the click-through address of unit " + ad.unitId() + " is not an http or https page; not opened");
    return false;
  }
  // True means the address passed the test, even when no openUrl is set.
  if (openUrl) openUrl(url);
  return true;
}

bool AdsCore::Hits(glm::vec2 at, glm::vec2 canvas) const {
  if (shown_) return true;
  for (const auto& b : BannersOnScreen())
    if (BannerRect(*b, canvas).Contains(at)) return true;
  return false;
}

bool AdsCore::Tap(glm::vec2 at, glm::vec2 canvas) {
  for (const OverlayItem& item : Layout(canvas)) {
    if (item.kind == OverlayItem::Kind::FullScreen) {
      if (item.closeRect.Contains(at)) {
        // Before the reward is earned a tap on the control is swallowed, not passed to the
        // picture.
        if (item.closable) CloseShown();
      } else if (item.imageRect.Contains(at) && shown_) {
        OpenClick(*shown_);
      }
      return true;  // nothing under a full-screen ad can be tapped
    }
  }
  for (const auto& b : BannersOnScreen()) {
    if (BannerRect(*b, canvas).Contains(at)) {
      // A banner opens its page over the game: opened, then closed when the page has been handed on.
      if (OpenClick(*b)) {
        b->Opened();
        b->Closed(false);
      }
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------------------------------------
// SDK

AdsSdk::AdsSdk(Engine& engine, std::unique_ptr<AdSource> source)
    : engine_(engine), core_(std::make_shared<AdsCore>(std::move(source))) {
  core_->openUrl = [&engine](const std::string& url) { engine.browser().Open(url); };
  engine_.AddSystem(this);
  overlay_ = std::make_unique<AdOverlay>(engine_, *core_);
}

AdsSdk::~AdsSdk() {
  // The overlay goes first, as it refers to the core and takes itself off the engine in its
  // destructor.
  overlay_.reset();
  engine_.RemoveSystem(this);
}

AdsSdk* AdsSdk::Of(const Engine& engine) { return engine.FindSystem<AdsSdk>(); }

void AdsSdk::Initialize(std::function<void()> done) {
  initialized_ = true;
  if (done) initDone_.push_back(std::move(done));
}

std::shared_ptr<BannerView> AdsSdk::CreateBannerView(std::string unitId, AdSize size, int position) {
  // Plain new, because the constructor is private and make_shared could not reach it.
  auto b = std::shared_ptr<BannerView>(new BannerView(core_, std::move(unitId), size, position));
  core_->AddBanner(b);
  return b;
}

std::shared_ptr<BannerView> AdsSdk::CreateBannerView(std::string unitId, AdSize size, int x, int y) {
  auto b = std::shared_ptr<BannerView>(new BannerView(core_, std::move(unitId), size, x, y));
  core_->AddBanner(b);
  return b;
}

std::shared_ptr<InterstitialAd> AdsSdk::CreateInterstitial(std::string unitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(core_, std::move(unitId)));
}

std::shared_ptr<RewardedAd> AdsSdk::CreateRewarded(std::string unitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(core_, std::move(unitId)));
}

void AdsSdk::LoadRewardedInterstitial(std::string unitId, const AdRequest& request, RewardedInterstitialLoaded done) {
  auto ad = std::shared_ptr<RewardedInterstitialAd>(new RewardedInterstitialAd(core_, std::move(unitId)));
  // The loading ad keeps itself alive through its completion and hands itself over there.
  ad->loadDone_ = [ad, done = std::move(done)](std::optional<AdError> error) mutable {
    // Moving ad out of the callback breaks the cycle of an object owning a function that owns it;
    // after the load the ad lives on only if done kept the pointer. On failure done gets null and
    // the error.
    std::shared_ptr<RewardedInterstitialAd> self = std::move(ad);
    if (done) done(error ? nullptr : self, error);
  };
  ad->StartLoad(request, {});
}

void AdsSdk::LateFrame() {
  if (!initDone_.empty()) {
    // The list is moved out first, so a callback that calls Initialize again queues for the next
    // frame instead of changing the list being walked.
    auto done = std::move(initDone_);
    initDone_.clear();
    for (auto& d : done) d();
  }
  core_->Step(engine_.time().unscaledDeltaTime);
}

}  // namespace curb::ads
