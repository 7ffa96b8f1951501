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

bool HasControlOrBlank(const std::string& s) {
  for (unsigned char c : s)
    if (c <= ' ' || c == 0x7f) return true;
  return false;
}

std::string HouseAds(const Engine& engine) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(engine.config().assetsDir / "ads", ec);
  return "file://" + dir.lexically_normal().string();
}

}  // namespace

bool IsUsableServiceAddress(std::string_view name, const std::string& value, std::string& why) {
  if (name == kAdServerSetting) {
    if (IsHttpBaseAddress(value)) return true;
    if (value.rfind("file:///", 0) == 0 && !HasControlOrBlank(value) && value.find_first_of("?#") == std::string::npos)
      return true;
    why = "takes an http or https address without a query, or a file:/// folder";
    return false;
  }
  if (name == kAnalyticsSetting) {
    if (IsHttpBaseAddress(value)) return true;
    why = "takes an http or https address without a query";
    return false;
  }
  if (IsOpenableUrl(value) && (value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0)) return true;
  why = "takes an http or https page";
  return false;
}

std::string AdServerAddress(const Engine& engine) {
  const std::string set = engine.Setting(kAdServerSetting, "");
  if (set.empty()) return HouseAds(engine);
  std::string why;
  if (IsUsableServiceAddress(kAdServerSetting, set, why)) return set;
  Log::Warning("ads: the ad server \"" + set.substr(0, 200) + "\" is unusable (" + why + "); the house ads serve");
  return HouseAds(engine);
}

std::unique_ptr<ads::AdsSdk> OpenAdsSdk(Engine& engine, bool autoClose) {
  const bool repeatable = engine.config().repeatableLoads;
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
  if (!url.empty() && !IsUsableServiceAddress(kAnalyticsSetting, url, why)) {
    Log::Warning("analytics: the collector \"" + url.substr(0, 200) + "\" is unusable (" + why + "); nothing is sent");
    url.clear();
  }
  options.collectorUrl = url;
  std::unique_ptr<analytics::BatchSender> sender;
  if (!url.empty()) sender = std::make_unique<analytics::DownloadBatchSender>(engine.downloads());
  return std::make_unique<analytics::AnalyticsSdk>(engine, std::move(options), std::move(sender));
}

}  // namespace curb
