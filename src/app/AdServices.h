#pragma once
// The ads and analytics SDKs of a run, made from the settings: the ad server ("ad-server", default
// the house-ad inventory assets/ads/ through file:///), the analytics collector ("analytics-url",
// default none) and the privacy-policy page ("privacy-url", read by the consent panel).

#include <memory>
#include <string>
#include <string_view>

#include "ads/AdsPersonlize.h"
#include "state/SettingsTable.h"

namespace curb {

class Engine;
namespace ads {
class AdsSdk;
}
namespace analytics {
class AnalyticsSdk;
}

inline constexpr std::string_view kAdServerSetting = setting::kAdServer.key;
inline constexpr std::string_view kAnalyticsSetting = setting::kAnalyticsUrl.key;
inline constexpr std::string_view kPrivacySetting = AdsPersonlize::kPrivacySetting;  // the consent panel reads it

/// The ad server of the run: the setting when its URL rules take it (else a log line), or the house
/// ads.
std::string AdServerAddress(const Engine& engine);

/// The ads SDK over the ad server; full-screen ads close themselves after their time when `autoClose`.
std::unique_ptr<ads::AdsSdk> OpenAdsSdk(Engine& engine, bool autoClose);
/// The analytics SDK over the data folder; it sends only when a collector is set.
std::unique_ptr<analytics::AnalyticsSdk> OpenAnalytics(Engine& engine);

}  // namespace curb
