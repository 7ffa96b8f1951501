#pragma once
// The app store's pages that the menu opens: the studio's developer page and this game's details
// page. The store's web address and the game's application id are settings (command line or
// environment, see README); the studio's developer name is fixed.

#include <string>
#include <string_view>

namespace curb {

class Engine;

namespace store {

inline constexpr std::string_view kAddressSetting = "store-url";       ///< --store-url, CURBLINE_STORE_URL
inline constexpr std::string_view kDefaultAddress = "https://store.example.com";
inline constexpr std::string_view kAppIdSetting = "app-id";            ///< --app-id, CURBLINE_APP_ID
inline constexpr std::string_view kDefaultAppId = "com.curbline.game";
inline constexpr std::string_view kDeveloperName = "Quenlow";
inline constexpr std::string_view kDeveloperPath = "/store/apps/developer";
inline constexpr std::string_view kDetailsPath = "/store/apps/details";

/// The store's address from the settings; an address that is not plain http(s) logs one line and
/// gives the default.
std::string Address(const Engine& engine);
/// The game's application id from the settings; an empty one logs one line and gives the default.
std::string AppId(const Engine& engine);

/// Address + "/store/apps/developer?id=Quenlow".
std::string DeveloperPageUrl(const Engine& engine);
/// Address + "/store/apps/details?id=" + the encoded application id.
std::string DetailsPageUrl(const Engine& engine);

}  // namespace store
}  // namespace curb
