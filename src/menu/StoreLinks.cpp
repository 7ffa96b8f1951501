/*
 * Builds the web addresses of the two store pages from the current settings. Both page functions
 * go through Address, and the details page also through AppId; the settings are read anew on each
 * call, so nothing is cached here.
 */
#include "menu/StoreLinks.h"

#include "platform/browser/Url.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

namespace curb::store {

std::string Address(const Engine& engine) {
  const std::string address = engine.Setting(kAddressSetting, kDefaultAddress);
  std::string why;
  if (auto checked = setting::CheckAddress(setting::kStoreUrl, address, why)) return *checked;
  // At most 200 characters of the refused setting go into the log line, however long it is.
  Log::Warning("store: the store address \"" + address.substr(0, 200) +
               "\" is not a plain http or https address; using " + std::string(kDefaultAddress));
  return std::string(kDefaultAddress);
}

std::string AppId(const Engine& engine) {
  std::string id = engine.Setting(kAppIdSetting, kDefaultAppId);
  if (!id.empty()) return id;
  Log::Warning("store: the application id is empty; using " + std::string(kDefaultAppId));
  return std::string(kDefaultAppId);
}

std::string DeveloperPageUrl(const Engine& engine) {
  return AddressWithQuery(Address(engine), kDeveloperPath, "id", kDeveloperName);
}

std::string DetailsPageUrl(const Engine& engine) {
  return AddressWithQuery(Address(engine), kDetailsPath, "id", AppId(engine));
}

}  // namespace curb::store
