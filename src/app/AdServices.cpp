/*
 * Builds the ads and analytics SDKs from the engine's settings and configuration. Each address
 * setting is checked before use, and a rejected one is logged and replaced: the ad server by the
 * local house ads, the collector by none. Both SDKs are handed to the caller, who owns them.
 */
#include "app/AdServices.h"

#include <filesystem>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/HttpAdSource.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/browser/Browser.h"
#include "platform/browser/Url.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Download.h"

namespace curb {
namespace {

std::string HouseAds(const Engine& engine) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(engine.config().assetsDir / "ads", ec);
  return "file://" + dir.lexically_normal().string();
}

}  // namespace

std::string AdServerAddress(const Engine& engine) {
  const std::string set = engine.Setting(kAdServerSetting, "");
  // Unset is the normal case and falls back without a warning.
  if (set.empty()) return HouseAds(engine);
  std::string why;
  if (auto checked = setting::CheckAddress(setting::kAdServer, set, why)) return *checked;
  Log::Warning("ads: the ad server \"" + set.substr(0, 200) + "\" is unusable (" + why + "); the house ads serve");
  return HouseAds(engine);
}

std::unique_ptr<ads::AdsSdk> OpenAdsSdk(Engine& engine, bool autoClose) {
  const bool repeatable = engine.config().repeatableLoads;
  // The last argument is the inverse of repeatableLoads, so scripted runs pass false.
  auto source = std::make_unique<ads::HttpAdSource>(engine.downloads(), engine.mainThread(), AdServerAddress(engine),
                                                    !repeatable);
  auto sdk = std::make_unique<ads::AdsSdk>(engine, std::move(source));
  sdk->SetAutoClose(autoClose);
  return sdk;
}

std::unique_ptr<analytics::AnalyticsSdk> OpenAnalytics(Engine& engine) {
  analytics::AnalyticsOptions options;
  options.dataDir = engine.config().dataDir;
  std::string url = engine.Setting(kAnalyticsSetting, "");
  std::string why;
  // An empty setting takes this branch even when the check refuses it, so no collector means no
  // warning; only a non-empty, refused address reaches the else.
  if (auto checked = setting::CheckAddress(setting::kAnalyticsUrl, url, why); checked || url.empty()) {
    url = checked.value_or("");
  } else {
    Log::Warning("analytics: the collector \"" + url.substr(0, 200) + "\" is unusable (" + why + "); nothing is sent");
    url.clear();
  }
  options.collectorUrl = url;
  std::unique_ptr<analytics::BatchSender> sender;
  // With no collector the sender stays null, and the SDK is still created with its data folder.
  if (!url.empty()) sender = std::make_unique<analytics::DownloadBatchSender>(engine.downloads());
  return std::make_unique<analytics::AnalyticsSdk>(engine, std::move(options), std::move(sender));
}

}  // namespace curb
