#pragma once
// The cross-promotion manager of the menu scene. It downloads the feed of the publisher's other
// games and keeps two banner sets for the banner views: the main banners, one game per screen of
// the feed taken in turn (the saved rotation moves on at each rebuild), and three backscreen
// banners, different games in random order. Installed games, and on the main banners the game
// itself, are left out where there are others to show. Banner images are kept in memory for the
// manager's life and in versioned files under promo-cache/ of the data folder across launches;
// files unused for 30 days are swept. Each load of the menu scene brings a new manager.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/FileFolder.h"
#include "platform/json/JsonReader.h"
#include "platform/core/Image.h"
#include "platform/scene/Component.h"
#include "state/SettingsTable.h"

namespace curb {

class ComponentRegistry;

/// A decoded banner; null when its download gave no image.
using BannerImage = std::shared_ptr<const Image>;

/// The three lists of one banner set, entry k − 1 for banner k, and its state.
struct IAS_BannerSet {
  std::vector<std::string> URLs;       ///< store addresses
  std::vector<std::string> ImageURLs;  ///< image addresses with their "?" version
  std::vector<BannerImage> Textures;   ///< images
  bool ready = false;                  ///< lists and images complete
  float lastUpdated = 0;               ///< game seconds since start-up when it last became ready
};

class IAS_Manager : public Component {
 public:
  static IAS_Manager* Instance;  ///< the manager created last; null once it is gone

  // Configuration (scene file).
  std::string BundleID = "com.Vantrell.Ferrowisp";  ///< the game itself: never a main banner
  std::string IAS_AdURL;             ///< main feed; "" takes the promo-feed setting
  std::string IAS_AdURL_Backscreen;  ///< backscreen feed; "" takes IAS_AdURL
  std::vector<int> includedScreenIDs;  ///< screens whose images are fetched; empty: all
  bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;  ///< save screen n's rotation

  // Fixed.
  static constexpr int Backscreen_AdLimit = 3;  ///< backscreen banners
  static constexpr bool UseCaching = true;      ///< load an image from its cache file when there is one

  // State.
  std::optional<JsonDocument> MainRootNode;        ///< main feed, entries reversed
  std::optional<JsonDocument> BackscreenRootNode;  ///< backscreen feed as served
  IAS_BannerSet Main, Backscreen;
  std::vector<std::string>& Main_BannerURLs = Main.URLs;
  std::vector<std::string>& Main_BannerImageURLs = Main.ImageURLs;
  std::vector<BannerImage>& Main_BannerTextures = Main.Textures;
  std::vector<std::string>& Backscreen_BannerURLs = Backscreen.URLs;
  std::vector<std::string>& Backscreen_BannerImageURLs = Backscreen.ImageURLs;
  std::vector<BannerImage>& Backscreen_BannerTextures = Backscreen.Textures;
  std::map<std::string, int> CachedURLs;            ///< image key → version held in memory
  std::map<std::string, BannerImage> CachedTextures;  ///< image key → image
  bool CacheCleanedThisSession = false;

  bool Main_IASReady() const { return Main.ready; }
  bool Backscreen_IASReady() const { return Backscreen.ready; }
  float MainLastUpdated() const { return Main.lastUpdated; }
  float BackscreenLastUpdated() const { return Backscreen.lastUpdated; }
  const std::vector<std::string>& InstalledApps() const { return _InstalledApps; }

  ~IAS_Manager() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;  ///< key G rebuilds the main banners

  /// Builds the main set; `SkipInstalledCheck` per screen − 1 admits installed games there.
  Sequence FetchMainBanners(std::optional<std::vector<bool>> SkipInstalledCheck);
  /// Builds the backscreen set; true admits installed games.
  Sequence FetchBackscreenBanners(bool SkipInstalledCheck);
  /// Rebuilds a ready main set from the feed already held (the rotation moves on); else nothing.
  void ResetMainBanners();
  void ResetBackscreenBanners();
  /// A set became ready: refresh the installed list; sweep the cache once both sets are ready.
  void OnIASComplete();
  /// Downloads an address and lets the answer go.
  void ProcessRequest(std::string URL);
  /// Diagnostic hook: the texts are discarded (a listener may watch them).
  static void DebugLog(std::string_view Message);
  /// Sees every text passed to DebugLog (tests); empty by default.
  static std::function<void(std::string_view)> HookListener;

  /// Image of banner `bannerIndex` (from 1) of a set; null when there is none.
  BannerImage GetAdTexture(int bannerIndex, bool isBackscreen);
  /// Store address of banner `bannerIndex` (from 1) of a set; "" when there is none.
  std::string GetAdURL(int bannerIndex, bool isBackscreen);

  /// False when the memory cache holds `URL` with exactly this version.
  bool NeedToDownload(const std::string& URL, int TimeStamp);
  void SetCachedTexture(const std::string& URL, int TimeStamp, BannerImage DLTexture);
  /// Deletes every file directly in promo-cache/ not written for 30 days.
  void CleanOldCacheData();
  /// Rebuilds InstalledApps from the bridge's lists for the publisher's two prefixes.
  void UpdateInstalledPackages();

  /// The cache folder (promo-cache/ in the data folder).
  const FileFolder& cacheFolder() const { return cache_; }

  /// The setting that names the feed (its row in the settings table: option, variable, URL rules).
  static constexpr std::string_view kFeedSetting = setting::kPromoFeed.key;

  static constexpr size_t kMaxFeedBytes = 1u << 20;
  static constexpr size_t kMaxImageBytes = 4u << 20;
  /// A banner is a strip of a menu panel: 2048 pixels a side and a million pixels (4 MB) at most.
  static constexpr ImageBudget kBannerBudget{2048, size_t{1} << 20};
  static inline double DownloadSeconds = 15;  ///< whole transfer of a feed or image (tests shorten it)

  static void Register(ComponentRegistry& registry);

 private:
  Sequence DownloadBanners(bool backscreen);
  /// Cache names that two image keys of the feeds held would share.
  std::set<std::string> CollidingCacheNames() const;
  void AddInstalled(const std::string& list);

  std::vector<std::string> _InstalledApps;
  FileFolder cache_{""};
};

}  // namespace curb
