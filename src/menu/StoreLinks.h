#pragma once
// The app store's pages that the menu opens: the studio's developer page and this game's details
// page. The store's web address and the game's application id are settings (command line or
// environment, see README); the studio's developer name is fixed.

#include <string>
#include <string_view>

#include "state/SettingsTable.h"

namespace curb {

class Engine;

namespace store {

inline constexpr std::string_view kAddressSetting = setting::kStoreUrl.key;
inline constexpr std::string_view kDefaultAddress = setting::kStoreUrl.text;
inline constexpr std::string_view kAppIdSetting = setting::kAppId.key;
inline constexpr std::string_view kDefaultAppId = setting::kAppId.text;
inline constexpr std::string_view kDeveloperName = "Quenlow";
inline constexpr std::string_view kDeveloperPath = "/store/apps/developer";
inline constexpr std::string_view kDetailsPath = "/store/apps/details";

/// The store's address from the settings (its scheme in lower case); an address that the row's URL
/// rules refuse logs one line and gives the default.
std::string Address(const Engine& engine);
/// The game's application id from the settings; an empty one logs one line and gives the default.
std::string AppId(const Engine& engine);

/// Address + "/store/apps/developer?id=Quenlow".
std::string DeveloperPageUrl(const Engine& engine);
/// Address + "/store/apps/details?id=" + the encoded application id.
std::string DetailsPageUrl(const Engine& engine);

}  // namespace store
}  // namespace curb
