/*
 * Runs an ad from load to showing. A load goes out through the core under a new token, its answer
 * comes back to Arrive, which settles the state and raises the event, and a later Show asks the
 * core for the one full-screen slot. The objects hold the core weakly: once it is gone, loads stay
 * unanswered and shows are refused.
 */
#include "platform/ads/AdObjects.h"

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace curb::ads {

std::string_view FormatName(Format format) {
  switch (format) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::RewardedInterstitial: return "rewarded_interstitial";
  }
  return "banner";
}

std::optional<std::string> AdRequest::Extra(std::string_view key) const {
  // With a key added twice the first value wins, since AddExtra appends without looking for an
  // earlier one.
  for (const auto& [k, v] : extras)
    if (k == key) return v;
  return std::nullopt;
}

void AdObject::StartLoad(const AdRequest& request, AdSize size) {
  if (destroyed()) return;
  std::shared_ptr<AdsCore> c = core();
  state_ = State::Loading;
  ++loads_;
  // Loading twice gives tokens 1 and 2, and the answer carrying 1 is then dropped. Token and state
  // are set before Fetch because Arrive compares against both.
  ++token_;
  if (!c) return;  // the SDK is gone: the load never ends
  AdQuery q;
  q.format = format_;
  q.unitId = unitId_;
  q.npa = request.Extra("npa");
  q.size = size;
  c->Fetch(shared_from_this(), token_, std::move(q));
}

void AdObject::Arrive(uint64_t token, FetchResult result) {
  // A later load or a destroy makes an earlier answer stale.
  if (token != token_ || state_ != State::Loading) return;
  if (result.error) {
    state_ = State::Failed;
    OnFailed(*result.error);
    return;
  }
  // Creative and state are in place before the event, so a handler can already show the ad from
  // inside it.
  creative_ = std::move(result.creative);
  state_ = State::Loaded;
  OnLoaded();
}

// ------------------------------------------------------------------------------------------------

BannerView::BannerView(std::weak_ptr<AdsCore> core, std::string unitId, AdSize size, int position)
    : EventedAd(std::move(core), Format::Banner, std::move(unitId)), size_(size), position_(position) {}

BannerView::BannerView(std::weak_ptr<AdsCore> core, std::string unitId, AdSize size, int x, int y)
    : EventedAd(std::move(core), Format::Banner, std::move(unitId)), size_(size), custom_(true), x_(x), y_(y) {}

// A banner that was showing leaves the screen while it reloads, because onScreen needs the Loaded
// state.
void BannerView::LoadAd(const AdRequest& request) { StartLoad(request, size_); }
void BannerView::Show() { hidden_ = false; }
void BannerView::Hide() { hidden_ = true; }
void BannerView::Destroy() { state_ = State::Destroyed; }

void InterstitialAd::LoadAd(const AdRequest& request) { StartLoad(request, {}); }

EventedAd::Presented EventedAd::Present() {
  std::shared_ptr<AdsCore> c = core();
  if (!IsLoaded() || !c) return Presented::NotLoaded;
  // The slot is taken before the state changes, so a refused ad stays Loaded and can be shown
  // later. Once Shown, it needs a new LoadAd.
  if (!c->Present(shared_from_this())) return Presented::AnotherIsUp;
  state_ = State::Shown;
  OnAdOpening();
  return Presented::Yes;
}

void InterstitialAd::Show() {
  switch (Present()) {
    case Presented::NotLoaded: Log::Info("ads: interstitial " + unitId_ + " is not loaded; nothing is shown"); break;
    case Presented::AnotherIsUp:
      Log::Info("ads: another full-screen ad is up; interstitial " + unitId_ + " is not shown");
      break;
    case Presented::Yes: break;
  }
}

void InterstitialAd::Destroy() {
  // An ad on screen stays until the player closes it: the slot lets go of it and loads anew, and the
  // SDK keeps the shown one until then.
  state_ = State::Destroyed;
}

void RewardedAd::LoadAd(const AdRequest& request) { StartLoad(request, {}); }

void RewardedAd::Show() {
  switch (Present()) {
    case Presented::NotLoaded: OnAdFailedToShow(AdError{AdError::kInternal, "the ad is not loaded"}); break;
    case Presented::AnotherIsUp: OnAdFailedToShow(AdError{AdError::kInternal, "another full-screen ad is up"}); break;
    case Presented::Yes: break;
  }
}

void RewardedInterstitialAd::Show(std::function<void(Reward)> onReward) {
  std::shared_ptr<AdsCore> c = core();
  // It stays usable after a showing: only its loaded state matters, and that stays.
  if (!c || state_ != State::Loaded) {
    OnAdFailedToPresentFullScreenContent(AdError{AdError::kInternal, "the ad is not loaded"});
    return;
  }
  if (!c->Present(shared_from_this())) {
    OnAdFailedToPresentFullScreenContent(AdError{AdError::kInternal, "another full-screen ad is up"});
    return;
  }
  // Stored only after the slot is won, so a refused call leaves the callback of a showing in
  // progress untouched.
  onReward_ = std::move(onReward);
  Opened();
}

void RewardedInterstitialAd::Earned() {
  if (onReward_) onReward_(creative_.reward);
}

}  // namespace curb::ads
