#pragma once
// The values the ads SDK passes around: formats, sizes, screen positions, requests, errors,
// rewards and the creative an ad server answers with.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Image.h"

namespace curb::ads {

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial };

/// "banner", "interstitial", "rewarded", "rewarded_interstitial": the request's format word.
std::string_view FormatName(Format format);

/// A banner's size in density-independent pixels (reference pixels of the 1280 x 720 UI).
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;  ///< the full width of the screen, 50 high (90 on screens taller than 720)

  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  static AdSize SmartBanner() { return {0, 0, true}; }
  bool operator==(const AdSize&) const = default;
};

/// Screen position codes of banners.
enum AdPosition : int {
  kTop = 0,
  kBottom = 1,
  kTopLeft = 2,
  kTopRight = 3,
  kBottomLeft = 4,
  kBottomRight = 5,
  kCenter = 6,
};

/// A request: text extras only ("npa" = "1" asks for non-personalised ads).
struct AdRequest {
  std::vector<std::pair<std::string, std::string>> extras;

  AdRequest& AddExtra(std::string key, std::string value) {
    extras.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  /// The value of an extra, when the request carries it.
  std::optional<std::string> Extra(std::string_view key) const;
};

/// Why a load failed. Codes: 0 internal error, 1 invalid request, 2 network error, 3 no fill.
struct AdError {
  enum Code : int { kInternal = 0, kInvalidRequest = 1, kNetwork = 2, kNoFill = 3 };
  int code = kInternal;
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

/// One ad as the server describes it, with its decoded picture.
struct Creative {
  std::string imageUrl;      ///< where the picture came from
  std::string clickUrl;      ///< opened in the browser when the ad is clicked (http or https only)
  double displaySeconds = 5; ///< how long an unattended ad stays up
  double watchSeconds = 0;   ///< rewarded formats: seconds to watch before the reward is earned
  Reward reward;             ///< rewarded formats
  std::shared_ptr<const Image> image;
};

/// What the SDK asks an ad server for: one creative of a format for a unit.
struct AdQuery {
  Format format = Format::Banner;
  std::string unitId;
  std::optional<std::string> npa;  ///< the request's "npa" extra, when it carries one
  AdSize size;                     ///< banners only
};

/// The server's answer: a creative, or an error (no fill is an error with code kNoFill).
struct FetchResult {
  std::optional<AdError> error;
  Creative creative;
};

}  // namespace curb::ads
