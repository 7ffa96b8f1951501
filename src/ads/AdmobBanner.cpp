/*
 * Requests, shows and retries banners held in three slots. A request replaces the view in the slot
 * that the class-wide cursor names, and NewBanner wires its events to the handlers and starts the
 * load. A failed load moves the cursor to the next slot and makes a plain request, at once or
 * after a growing wait, and a successful load clears the failure count. Showing, hiding and
 * destroying act on the first slot that holds a view.
 */
#include <algorithm>
#include <cmath>

#include "ads/AdmobManager.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

// The plain request's size for a BannerAdSizes value; none for values outside 0..5.
std::optional<ads::AdSize> PlainSize(int size) {
  // The size is a plain int set from configuration, so it can hold a number that no enumerator
  // has; the default case gives the caller an empty result to test.
  switch (size) {
    case StandardBanner_320x50: return ads::AdSize::Banner();
    case LargeBanner_320x100: return ads::AdSize{320, 100};
    case IABMediumRectangle_300x250: return ads::AdSize::MediumRectangle();
    case IABBanner_468x60: return ads::AdSize::IABBanner();
    case Leaderboard_728x90: return ads::AdSize::Leaderboard();
    case SmartBanner: return ads::AdSize::SmartBanner();
    default: return std::nullopt;
  }
}

}  // namespace

// The slot indexes an array of three, so callers must have checked that it is 0, 1 or 2.
std::string AdmobManager::BannerUnit(int slot, bool allowTest) const {
  if (allowTest && testAds) return kTestBannerId;
  const std::string ids[3] = {ANDROID_BannerId0, ANDROID_BannerId1, ANDROID_BannerId2};
  return ids[slot];
}

// The handlers are attached before LoadAd, so an event raised early in the load is not missed.
void AdmobManager::NewBanner(int slot, std::shared_ptr<ads::BannerView> view) {
  bannerView_[slot] = view;
  view->OnAdLoaded += Guard<>(&AdmobManager::HandleAdLoaded);
  view->OnAdFailedToLoad += Guard<ads::AdError>(&AdmobManager::HandleAdFailedToLoad);
  view->OnAdOpening += Guard<>(&AdmobManager::HandleAdOpened);
  view->OnAdClosed += Guard<>(&AdmobManager::HandleAdClosed);
  view->LoadAd(CreateAdRequest());
}

void AdmobManager::RequestBanner() {
  if (bannerNo < 0 || bannerNo > 2) return;
  // The cursor is copied once, so the old view's destruction and the new view's storage concern
  // the same slot.
  const int slot = bannerNo;
  std::optional<ads::AdSize> size = PlainSize(bannerAdsize);
  // This check comes before the old view is destroyed, so an unknown size leaves the current
  // banner in place.
  if (!size) {
    Log::Warning("ads: bannerAdsize " + std::to_string(bannerAdsize) + " is not a banner size; no banner is made");
    return;
  }
  if (bannerView_[slot]) bannerView_[slot]->Destroy();
  if (ads::AdsSdk* s = sdk()) NewBanner(slot, s->CreateBannerView(BannerUnit(slot, true), *size, bannerAdPosition));
}

void AdmobManager::RequestBanner(glm::vec2 custom_BannerSize, glm::vec2 custom_BannerPos) {
  if (bannerNo < 0 || bannerNo > 2) return;
  const int slot = bannerNo;
  if (bannerView_[slot]) bannerView_[slot]->Destroy();
  // Fractions are dropped towards zero, so 320.9 becomes 320 and -5.7 becomes -5. The clamp comes
  // first because converting a float beyond the range of int is undefined behaviour.
  auto whole = [](float v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9f, 1e9f))); };
  ads::AdSize size{whole(custom_BannerSize.x), whole(custom_BannerSize.y)};
  if (ads::AdsSdk* s = sdk())
    NewBanner(slot, s->CreateBannerView(BannerUnit(slot, false), size, whole(custom_BannerPos.x), whole(custom_BannerPos.y)));
}

void AdmobManager::RequestBanner(ads::AdSize BannerSize, int BannerPos, bool Hide) {
  if (bannerNo < 0 || bannerNo > 2) return;
  const int slot = bannerNo;
  if (bannerView_[slot]) bannerView_[slot]->Destroy();
  if (ads::AdsSdk* s = sdk()) NewBanner(slot, s->CreateBannerView(BannerUnit(slot, true), BannerSize, BannerPos));
  if (Hide) HideBannerAd();
}

void AdmobManager::HideBannerAd() {
  Log::Info("Banner Hidden");
  for (auto& view : bannerView_) {
    if (view) {
      view->Hide();
      return;
    }
  }
}

void AdmobManager::ShowBannerAd() {
  for (auto& view : bannerView_) {
    if (view) {
      view->Show();
      return;
    }
  }
}

void AdmobManager::DestroyBannerAd() {
  for (auto& view : bannerView_) {
    if (view) {
      view->Destroy();
      return;
    }
  }
}

double AdmobManager::BannerRetryDelay(int failures) {
  if (failures <= 1) return 0;
  // From the second failure on, the wait is 2^(failures - 2): 2 failures give 1 second and 7 give
  // 32, while 8 would give 64 and is cut to 60. A huge count makes the power infinite, which the
  // minimum also cuts to 60.
  return std::min(60.0, std::pow(2.0, failures - 2));
}

Sequence AdmobManager::RetryBanner(double seconds) {
  co_await WaitRealSeconds{seconds};
  // The cursor and banner settings are read after the wait, so changes made meanwhile apply to the
  // retry.
  RequestBanner();
}

void AdmobManager::HandleAdLoaded() {
  // Starting the count again makes the next failure retry at once instead of continuing the
  // earlier back-off.
  bannerFailures_ = 0;
  Log::Info("HandleAdLoaded event received ");
}

void AdmobManager::HandleAdFailedToLoad(ads::AdError) {
  Log::Info("HandleFailedToReceiveAd event received with message: ");
  // The cursor wraps, so slot 2 is followed by slot 0. A value outside 0 to 2 is left as it is,
  // and the retry then does nothing.
  if (bannerNo >= 0 && bannerNo <= 2) bannerNo = (bannerNo + 1) % 3;
  // Against a server that keeps failing, back off instead of asking again at its own speed.
  const double delay = BannerRetryDelay(++bannerFailures_);
  if (delay <= 0) {
    RequestBanner();
  } else {
    StartSequence(RetryBanner(delay));
  }
}

void AdmobManager::HandleAdOpened() { Log::Info("HandleAdOpened event received"); }
void AdmobManager::HandleAdClosed() { Log::Info("HandleAdClosed event received"); }

}  // namespace curb
