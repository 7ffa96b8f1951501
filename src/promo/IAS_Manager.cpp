/*
 * Builds two banner sets, main and backscreen, each through a chain of sequences: fetch the feed,
 * choose banners, download their pictures, mark the set ready. A set's address lists and textures
 * share one index, which the views use to ask for a picture and its store address. Parsed feeds
 * and decoded pictures stay in memory, so a reset chooses again without fetching the feed a second
 * time. Once both sets are ready, old files are swept from the disk cache. Many failures end a
 * sequence early and leave the set not ready.
 */
#include "promo/IAS_Manager.h"

// Sections: set-up and resets; feeds and choosing (the two Fetch sequences); images (the download
// stage, the memory cache, the sweep); installed games and the views' two questions.

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/browser/Url.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/net/Download.h"
#include "platform/scene/ComponentRegistry.h"
#include "promo/IAS_CacheName.h"
#include "promo/IAS_Passes.h"
#include "promo/JarLoader.h"

namespace curb {

// Set in OnCreate and cleared by the destructor, so code outside the manager has to test it for
// null first.
IAS_Manager* IAS_Manager::Instance = nullptr;
std::function<void(std::string_view)> IAS_Manager::HookListener;

namespace {

// 30 days, or 2,592,000 seconds, counted from a file's last write time. DownloadBanners renews
// that time whenever it uses a cached file, so the age measures disuse.
constexpr std::chrono::seconds kCacheMaxAge{30 * 24 * 3600};

/// The texts of one set's download stage, and which of them reach the debug log.
struct StageTexts {
  const char* redownloading;
  const char* localFound;
  const char* fromUrl;
  const char* error;
  const char* corrupt;
  const char* lastWrite;
  const char* writing;
  const char* ioException;
  const char* ready;
  // True sends the four file name lines to the log, false to the debug hook.
  bool fileLinesWritten;
};
constexpr StageTexts kMainTexts{"Re-downloading (main) ",
                                "A local file was found and caching is enabled! (Main)",
                                "Re-downloading (main) banner from URL: ",
                                "IAS Image (Main) Error: ",
                                "IAS Image (Main) is corrupt and will be deleted!",
                                "IAS Image (Main) SettingLastWriteTime!",
                                "IAS Image (Main) WritingAllBytes!",
                                "IAS Image (Main) File IO Exception with set last write time: ",
                                "Main IAS marked as ready!",
                                false};
constexpr StageTexts kBackscreenTexts{"Re-downloading (backscreen) ",
                                      "A local file was found and caching is enabled!",
                                      "Re-downloading banner from URL: ",
                                      "IAS Image (Backscreen) Error: ",
                                      "IAS Image (Backscreen) is corrupt and will be deleted!",
                                      "IAS Image (Backscreen) SettingLastWriteTime!",
                                      "IAS Image (Backscreen) WritingAllBytes!",
                                      "IAS Image (Backscreen) File IO Exception with set last write time: ",
                                      "Backscreen IAS marked as ready!",
                                      true};

/// A transfer that is let go when the sequence waiting for it ends early.
struct HeldDownload {
  std::shared_ptr<net::Download> download;
  // A sequence destroyed while it waits destroys its locals too, and that is when an unfinished
  // transfer gets cancelled. One that is done is left alone.
  ~HeldDownload() {
    if (download && !download->done()) download->Cancel();
  }
};

/// `source` is the feed the address came from: only a feed the player set to a file:/// address
/// opens local files, and only those beside it; whatever a web feed names comes from the web.
std::shared_ptr<net::Download> StartDownload(Engine& engine, const std::string& url, size_t maxBytes,
                                             const std::string& source, bool picture) {
  net::Request request;
  request.url = url;
  request.timeoutSeconds = IAS_Manager::DownloadSeconds;
  request.maxBytes = maxBytes;
  request.share = net::Share::Promotion;
  request.scope = net::AddressScope::OfSource(source, /*sourceIsFolder=*/false);
  if (picture) request.decode = IAS_Manager::kBannerBudget;  // on the worker, within the banner budget
  return engine.downloads().Start(std::move(request));
}

BannerImage Placeholder() {
  // A plain slate tile: the banner's place is visible, and nothing pretends to be a game.
  Image blank{100, 100, std::vector<uint8_t>(100 * 100 * 4)};
  for (size_t p = 0; p < blank.rgba.size(); p += 4) {
    blank.rgba[p] = 46, blank.rgba[p + 1] = 52, blank.rgba[p + 2] = 66, blank.rgba[p + 3] = 255;
  }
  return std::make_shared<const Image>(std::move(blank));
}

// Text made only of white space gives an empty string; the early return also keeps npos out of the
// length sum below.
std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1));
}

}  // namespace

// The test matters when a newer manager has already taken Instance: destroying the older one must
// not clear it.
IAS_Manager::~IAS_Manager() {
  // The menu scene goes away with its manager; the reference must not outlive it.
  if (Instance == this) Instance = nullptr;
}

// Goes to the hook alone; without a listener the message is dropped and not written to the log.
void IAS_Manager::DebugLog(std::string_view Message) {
  if (HookListener) HookListener(Message);
}

void IAS_Manager::OnCreate() {
  Instance = this;
  DebugLog("IAS Manager is awake!");
  const std::string fallback = "file://" + (engine().config().assetsDir / "promo" / "ad" / "1.json").string();
  // An address already in the field wins, then the player's setting if CheckAddress accepts it,
  // then the feed shipped with the assets.
  if (IAS_AdURL.empty()) {
    const std::string set = engine().Setting(kFeedSetting, "");
    std::string why;
    if (set.empty()) {
      IAS_AdURL = fallback;
    } else if (auto checked = setting::CheckAddress(setting::kPromoFeed, set, why)) {
      IAS_AdURL = *checked;
    } else {
      Log::Warning("promo: the feed address \"" + set + "\" is unusable (" + why + "); using " + fallback);
      IAS_AdURL = fallback;
    }
  }
  // Must follow the choice above, because an empty backscreen address takes over the main one as
  // finally decided.
  if (IAS_AdURL_Backscreen.empty()) IAS_AdURL_Backscreen = IAS_AdURL;
  cache_ = FileFolder(engine().config().dataDir / "promo-cache");
}

void IAS_Manager::OnStart() {
  // Comes before the fetches because both choose banners with the installed list it fills.
  UpdateInstalledPackages();
  StartSequence(FetchMainBanners(std::nullopt));
  StartSequence(FetchBackscreenBanners(false));
}

void IAS_Manager::OnUpdate() {
  if (engine().input().WasKeyPressed(Key::G)) ResetMainBanners();
}

void IAS_Manager::ResetMainBanners() {
  // The set is not ready while a build started by a reset is running, so a second reset cannot
  // clear the lists under DownloadBanners or start a rival build.
  if (!Main.ready) return;
  Main.ready = false;
  // MainRootNode and the cached pictures are kept: the next run chooses again from the same feed
  // and downloads only pictures it does not hold.
  Main.URLs.clear(), Main.ImageURLs.clear(), Main.Textures.clear();
  StartSequence(FetchMainBanners(std::nullopt));
}

void IAS_Manager::ResetBackscreenBanners() {
  if (!Backscreen.ready) return;
  Backscreen.ready = false;
  Backscreen.URLs.clear(), Backscreen.ImageURLs.clear(), Backscreen.Textures.clear();
  StartSequence(FetchBackscreenBanners(false));
}

// ---------------------------------------------------------------------------------------------
// Feeds and choosing

Sequence IAS_Manager::FetchMainBanners(std::optional<std::vector<bool>> SkipInstalledCheck) {
  // Empty on the first run. CoverScreens fills it when a re-run is needed, so a non-empty list is
  // also what marks this run as the second.
  std::vector<bool> skip = SkipInstalledCheck.value_or(std::vector<bool>{});
  const bool rerun = !skip.empty();
  DebugLog(std::string("Fetching main banners..") + (rerun ? "(This is a re-run to include apps already installed)" : ""));
  // Only the first successful fetch fills this; the re-run and later resets go straight to
  // choosing.
  if (!MainRootNode) {
    HeldDownload feed{StartDownload(engine(), IAS_AdURL, kMaxFeedBytes, IAS_AdURL, false)};
    co_await *feed.download;
    const net::Response& r = feed.download->response();
    if (!r.ok) {
      Log::Warning("promo: main feed " + IAS_AdURL + " failed (" + r.error + "); no main banners this time");
      co_return;
    }
    std::string why;
    auto parsed = JsonDocument::Parse(r.body, &why);
    if (!parsed) {
      Log::Warning("promo: main feed " + IAS_AdURL + " is not usable (" + why + "); no main banners this time");
      co_return;
    }
    // The reversed document is the one kept, so everything that reads the main slots later sees
    // them in this order.
    MainRootNode = ias::ReverseSlots(parsed->Root());
  }
  ias::MainRules rules{BundleID, _InstalledApps, skip, {isAd1, isAd2, isAd3, isAd4, isAd5}};
  const JsonNode slots = MainRootNode->Root()["slots"];
  std::string why;
  auto groups = ias::GroupScreens(slots, rules, &why);
  if (!groups) {
    Log::Warning("promo: main feed " + IAS_AdURL + ": " + why + "; no main banners this time");
    co_return;
  }
  // One re-run at most: a screen that is still empty then holds only the game itself.
  if (ias::CoverScreens(*groups, skip) && !rerun) {
    // The new sequence takes the flags with it and this one ends at once, so only one of them goes
    // on to write the set.
    StartSequence(FetchMainBanners(std::move(skip)));
    co_return;
  }
  auto chosen = ias::ChooseMainBanners(slots, *groups, rules, engine().prefs(), &why);
  if (!chosen) {
    Log::Warning("promo: main feed " + IAS_AdURL + ": " + why + "; no main banners this time");
    co_return;
  }
  Main.URLs = std::move(chosen->urls);
  Main.ImageURLs = std::move(chosen->imageUrls);
  // Resolved before any address is split, so the cache keys are built from full addresses and an
  // image given relative to the feed can be fetched.
  for (std::string& image : Main.ImageURLs) image = ResolveAddress(IAS_AdURL, image);
  StartSequence(DownloadBanners(false));
}

// The first pass leaves installed games out. If that gives too few banners, a second pass with
// SkipInstalledCheck true admits them, and it continues with whatever it finds.
Sequence IAS_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
  DebugLog(std::string("Fetching backscreen banners..") +
           (SkipInstalledCheck ? "(This is a re-run to include apps already installed)" : ""));
  if (!BackscreenRootNode) {
    HeldDownload feed{StartDownload(engine(), IAS_AdURL_Backscreen, kMaxFeedBytes, IAS_AdURL_Backscreen, false)};
    co_await *feed.download;
    const net::Response& r = feed.download->response();
    if (!r.ok) {
      Log::Warning("promo: backscreen feed " + IAS_AdURL_Backscreen + " failed (" + r.error +
                   "); no backscreen banners this time");
      co_return;
    }
    std::string why;
    auto parsed = JsonDocument::Parse(r.body, &why);
    if (!parsed) {
      Log::Warning("promo: backscreen feed " + IAS_AdURL_Backscreen + " is not usable (" + why +
                   "); no backscreen banners this time");
      co_return;
    }
    BackscreenRootNode = std::move(*parsed);
  }
  // The set's own lists are handed in, so on the second pass PickBackscreen receives the picks of
  // the first. They are moved back afterwards even when it fails.
  ias::Chosen chosen{std::move(Backscreen.URLs), std::move(Backscreen.ImageURLs)};
  std::string why;
  const bool ok = ias::PickBackscreen(BackscreenRootNode->Root()["slots"], _InstalledApps, SkipInstalledCheck,
                                      chosen, &why);
  Backscreen.URLs = std::move(chosen.urls);
  Backscreen.ImageURLs = std::move(chosen.imageUrls);
  if (!ok) {
    Log::Warning("promo: backscreen feed " + IAS_AdURL_Backscreen + ": " + why + "; no backscreen banners this time");
    co_return;
  }
  // Were the limit 4, a first pass with 3 picks would start the second, and one with 4 would go on
  // to the shuffle. The flag prevents a third pass.
  if (!SkipInstalledCheck && static_cast<int>(Backscreen.URLs.size()) < Backscreen_AdLimit) {
    DebugLog("Less than " + std::to_string(Backscreen_AdLimit) + " games in slot installed (Backscreen)");
    StartSequence(FetchBackscreenBanners(true));
    co_return;
  }
  chosen = {std::move(Backscreen.URLs), std::move(Backscreen.ImageURLs)};
  // An address and its image must keep the same index, since a tap finds the store page by the
  // position of the picture.
  ias::ShuffleTogether(chosen, engine().random());
  Backscreen.URLs = std::move(chosen.urls);
  Backscreen.ImageURLs = std::move(chosen.imageUrls);
  // Runs only in the pass that reaches the download, so the picks passed between the two passes
  // are still unresolved.
  for (std::string& image : Backscreen.ImageURLs) image = ResolveAddress(IAS_AdURL_Backscreen, image);
  StartSequence(DownloadBanners(true));
}

// ---------------------------------------------------------------------------------------------
// Images

Sequence IAS_Manager::DownloadBanners(bool backscreen) {
  // A reference to the member, held across every wait below, so nothing may clear the set's lists
  // while this runs.
  IAS_BannerSet& set = backscreen ? Backscreen : Main;
  const StageTexts& t = backscreen ? kBackscreenTexts : kMainTexts;
  auto fileLine = [&](const std::string& line) { t.fileLinesWritten ? Log::Info(line) : DebugLog(line); };
  const std::string& source = backscreen ? IAS_AdURL_Backscreen : IAS_AdURL;
  // Worked out once per run, from the feeds parsed by this moment.
  const std::set<std::string> colliding = CollidingCacheNames();
  // The backscreen stage counts to its limit; a feed with fewer games gives fewer banners.
  const size_t count = backscreen ? std::min<size_t>(Backscreen_AdLimit, set.URLs.size()) : set.URLs.size();
  for (size_t i = 0; i < count; ++i) {
    if (!backscreen) {
      // Pushed before any skip, so index i stays screen i + 1 even for screens that are left out;
      // those keep the slate tile.
      set.Textures.push_back(Placeholder());
      const int screen = static_cast<int>(i) + 1;
      // An empty list admits every screen. With 1 and 3 listed, i = 1 is screen 2 and is passed
      // over.
      if (!includedScreenIDs.empty() &&
          std::find(includedScreenIDs.begin(), includedScreenIDs.end(), screen) == includedScreenIDs.end())
        continue;
      if (set.ImageURLs[i].empty() && set.URLs[i].empty()) continue;  // a screen with nothing to show
    }
    // Main banners replace their placeholder, while backscreen ones are appended. Appending keeps
    // the index right because each backscreen banner is placed exactly once or the whole run ends.
    auto place = [&](BannerImage image) {
      if (!backscreen) {
        set.Textures[i] = std::move(image);
        return;
      }
      set.Textures.push_back(std::move(image));
      Log::Info("test>>>>>>" + std::to_string(set.Textures.size()));
    };
    // Makes FileExists false on the second pass, which sends it to the network. Errors there do
    // not loop, so a banner takes two passes at most.
    bool deletedCorrupt = false;
    for (;;) {  // a corrupt cache file sends the banner round once more, then from the network
      if (set.ImageURLs[i].empty()) {
        Log::Warning("promo: banner " + std::to_string(i + 1) + " (" + set.URLs[i] +
                     ") has no image address; the set stays not ready");
        co_return;
      }
      // An address ending in banner.png?3?x gives a key ending in banner.png and the stamp 3.
      const ias::ImageAddress address = ias::SplitImageAddress(set.ImageURLs[i]);
      const int stamp = address.version;
      // A picture held in memory with the same stamp is shared with the set, without touching the
      // disk or the network.
      if (!NeedToDownload(address.key, stamp)) {
        place(CachedTextures[address.key]);
        break;
      }
      DebugLog(t.redownloading + address.key);
      // Keys of the feeds whose files share a name each get a cache file of their own.
      const auto plain = ias::CacheFileName(address.key, stamp);
      // For version 3 of banner.png the plain name is banner_3.png. If another key would take that
      // name too, a dash and eight hex digits of the key's hash follow the 3.
      const auto name = plain && colliding.count(plain->file) ? ias::CacheFileName(address.key, stamp, true) : plain;
      if (!name)
        Log::Warning("promo: image address " + address.key + " gives no safe cache file name; it is not cached");
      const std::string LocalName = name ? cache_.PathOf(name->file) : std::string();
      const bool FileExists = name && !deletedCorrupt && cache_.HasFile(name->file);
      bool NeedToRewrite = false;
      if (name) {
        fileLine("Filename: " + name->base);
        fileLine("Filetype: " + name->extension);
        fileLine("FullFilename: " + name->file);
        fileLine("LocalName: " + LocalName);
      }
      BannerImage image;
      // Declared inside the loop so that the error of a corrupt cache file does not carry over
      // into the second pass.
      std::string error, bytes;
      if (FileExists && UseCaching) {
        DebugLog(t.localFound);
        // Read here, decoded on a worker: a picture never holds up the menu's frames.
        if (auto read = cache_.Read(name->file, kMaxImageBytes, &error)) {
          // The holder must live until the image is taken out below, because r refers to the
          // response inside the download.
          HeldDownload decode{engine().downloads().StartDecode(std::move(*read), kBannerBudget, net::Share::Promotion)};
          co_await *decode.download;
          const net::Response& r = decode.download->response();
          if (!(image = r.image)) error = "not an image: " + r.imageError;
        }
      } else {
        DebugLog(t.fromUrl + set.ImageURLs[i]);
        // From here on this flag means the picture came from the network: a failure then has no
        // file to delete, and a success has bytes to store.
        NeedToRewrite = true;
        HeldDownload load{StartDownload(engine(), set.ImageURLs[i], kMaxImageBytes, source, true)};
        co_await *load.download;
        const net::Response& r = load.download->response();
        if (!r.ok) {
          error = r.error;
        } else if (!(image = r.image)) {
          // Bytes that do not decode are never written to the cache.
          error = "not an image: " + r.imageError;
        } else {
          bytes = r.body;
        }
      }
      if (!error.empty()) {
        DebugLog(t.error + error);
        // A cache file that could not be read or decoded is deleted and the banner tried again. A
        // failed download instead falls through with a null image, so the other banners still
        // load.
        if (!NeedToRewrite) {
          DebugLog(t.corrupt);
          std::string why;
          if (!cache_.Remove(name->file, &why)) {
            Log::Warning("promo: cannot delete the corrupt cache file " + LocalName + " (" + why +
                         "); the set stays not ready");
            co_return;
          }
          deletedCorrupt = true;
          continue;
        }
        Log::Warning("promo: banner image " + set.ImageURLs[i] + " failed (" + error + "); its banner stays empty");
      } else if (!NeedToRewrite) {
        DebugLog(t.lastWrite);
        std::string why;
        // Restarts the 30 days of the sweep for a file in use. An IoError is only noted and the
        // picture still used; other failures end the run.
        switch (cache_.SetLastWriteTime(name->file, FileTime::clock::now(), &why)) {
          case FileFolder::Result::Ok: break;
          case FileFolder::Result::IoError: DebugLog(t.ioException + why); break;
          default:
            Log::Warning("promo: cannot touch the cache file " + LocalName + " (" + why + "); the set stays not ready");
            co_return;
        }
      } else if (name) {
        DebugLog(t.writing);
        std::string why;
        // The original bytes are stored, not the decoded pixels, so a later launch decodes them
        // again as it would a download.
        if (!cache_.Write(name->file, bytes, &why)) {
          Log::Warning("promo: cannot write the cache file " + LocalName + " (" + why + "); the set stays not ready");
          co_return;
        }
      }
      // After a failed download the stored image is null. NeedToDownload then still finds the key,
      // so it is not fetched again until its address carries another number.
      SetCachedTexture(address.key, stamp, image);
      place(std::move(image));
      break;
    }
  }
  // Ready, the time and the completion call follow this wait with no further one between them, so
  // a view never sees a ready set with its old time.
  co_await WaitEndOfFrame{};
  DebugLog(t.ready);
  set.ready = true;
  set.lastUpdated = static_cast<float>(engine().time().time);
  OnIASComplete();
}

// Takes the images of all slots, not just the chosen ones, so a banner's cache file name does not
// depend on which others were picked this time.
std::set<std::string> IAS_Manager::CollidingCacheNames() const {
  std::vector<ias::ImageAddress> addresses;
  auto collect = [&](const std::optional<JsonDocument>& doc, const std::string& feed) {
    // A feed that has not been parsed yet contributes no addresses.
    if (!doc) return;
    const JsonNode slots = doc->Root()["slots"];
    for (size_t i = 0; i < slots.Count(); ++i)
      if (auto image = slots.At(i)["imgurl"].String()) addresses.push_back(ias::SplitImageAddress(ResolveAddress(feed, *image)));
  };
  collect(MainRootNode, IAS_AdURL);
  collect(BackscreenRootNode, IAS_AdURL_Backscreen);
  return ias::CollidingNames(addresses);
}

// Any difference in the stamp counts, not only a higher one: with 3 stored, asking for 2 downloads
// as well.
bool IAS_Manager::NeedToDownload(const std::string& URL, int TimeStamp) {
  auto it = CachedURLs.find(URL);
  if (it != CachedURLs.end() && it->second == TimeStamp) {
    DebugLog("Don't need to re-download " + URL + " because we have it stored in a list and the timestamp is up to date!");
    return false;
  }
  if (it != CachedURLs.end()) {
    DebugLog("We need to re-download " + URL + " because it's out of date!");
  } else {
    DebugLog("We need to download " + URL + " because we haven't cached it yet!");
  }
  return true;
}

// Both maps change together: DownloadBanners reads CachedTextures without a lookup test as soon as
// CachedURLs has the key with the right stamp.
void IAS_Manager::SetCachedTexture(const std::string& URL, int TimeStamp, BannerImage DLTexture) {
  CachedTextures[URL] = std::move(DLTexture);
  CachedURLs[URL] = TimeStamp;
}

void IAS_Manager::OnIASComplete() {
  DebugLog("A set of IAS ads has completed loading!");
  UpdateInstalledPackages();
  // Waiting for both sets lets each of them renew or write its files first, so the sweep does not
  // remove an old file that is about to be used.
  if (Main.ready && Backscreen.ready && !CacheCleanedThisSession) CleanOldCacheData();
}

void IAS_Manager::CleanOldCacheData() {
  // Set before the early returns, so an empty or unreadable folder also counts as this session's
  // sweep.
  CacheCleanedThisSession = true;
  DebugLog("Cleaning old cache data!");
  if (cache_.path().empty()) {
    DebugLog("Application data path was null or empty!");
    return;
  }
  std::string why;
  auto files = cache_.List(&why);
  if (files && files->empty()) {
    DebugLog("No files found in data directory! (Probably a clean install)");
    return;
  }
  // A failed List skips the sweep and leaves its reason in why. A sweep that succeeds can still
  // fill why, which is the milder warning.
  if (!files || !cache_.Sweep(FileTime::clock::now(), kCacheMaxAge, &why))
    Log::Warning("promo: cache sweep of " + cache_.path().string() + " stopped (" + why + ")");
  else if (!why.empty())
    Log::Warning("promo: cache sweep of " + cache_.path().string() + " passed a file over (" + why + ")");
}

// Engine, address and feed are passed as parameters because a coroutine keeps those in its own
// frame. Captures would sit in the temporary lambda, which is gone once this statement ends. The
// response is not used.
void IAS_Manager::ProcessRequest(std::string URL) {
  // Fetched within what the player's feed opens, like every address of the promotion.
  StartSequence([](Engine& engine, std::string url, std::string feed) -> Sequence {
    HeldDownload request{StartDownload(engine, url, kMaxFeedBytes, feed, false)};
    co_await *request.download;
  }(engine(), std::move(URL), IAS_AdURL));
}

// ---------------------------------------------------------------------------------------------
// Installed games and views

void IAS_Manager::UpdateInstalledPackages() {
  DebugLog("Updating Installed packages!");
  // Rebuilt from nothing each time, so a game removed since the last call drops out.
  _InstalledApps.clear();
  const std::string a = JarLoader::GetPackageList(engine(), "com.vantrell.");
  const std::string b = JarLoader::GetPackageList(engine(), "com.hollin.");
  if (a.empty() && b.empty()) {
    DebugLog("Installed package list was null or empty!");
    return;
  }
  AddInstalled(a);
  AddInstalled(b);
}

void IAS_Manager::AddInstalled(const std::string& list) {
  // Trimmed before the last character is removed, otherwise a trailing line break would go and the
  // comma would stay.
  std::string text = Trim(list);
  if (text.empty()) return;
  text.pop_back();  // the plug-in ends its list with ","
  std::vector<std::string> names;
  // For "a,b" the steps are 0, 2 and 4: the end of the text stands in for the last comma, and 4 is
  // past the size of 3, which ends the loop.
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    // A blank name would be found in every store address and hide every game.
    if (std::string name = Trim(std::string_view(text).substr(at, comma - at)); !name.empty()) names.push_back(name);
    at = comma + 1;
  }
  if (names.empty()) {
    Log::Info("Installed package array length was 0");
    return;
  }
  // Appends, because UpdateInstalledPackages calls this once for each of its two lists.
  _InstalledApps.insert(_InstalledApps.end(), names.begin(), names.end());
}

// Positions count from 1, so 1 is the first entry and 0 gives null. Null is also the answer for an
// entry whose download failed, so callers must test for it.
BannerImage IAS_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
  Log::Info("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) +
            ", isBackscreen:" + (isBackscreen ? "True" : "False"));
  Log::Info("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen.Textures.size()));
  const auto& list = isBackscreen ? Backscreen.Textures : Main.Textures;
  if (bannerIndex < 1 || static_cast<size_t>(bannerIndex) > list.size()) return nullptr;
  return list[static_cast<size_t>(bannerIndex - 1)];
}

// Uses the same position as GetAdTexture. One out of range gives an empty string, which the views
// take as nothing to open.
std::string IAS_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
  Log::Info("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
  DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) +
           ", isBackscreen:" + (isBackscreen ? "True" : "False"));
  const auto& list = isBackscreen ? Backscreen.URLs : Main.URLs;
  std::string url;
  if (bannerIndex >= 1 && static_cast<size_t>(bannerIndex) <= list.size()) url = list[static_cast<size_t>(bannerIndex - 1)];
  DebugLog("GetAdURL return URL: " + url);
  return url;
}

void IAS_Manager::Register(ComponentRegistry& registry) {
  registry.Register<IAS_Manager>("IAS_Manager")
      .Field("BundleID", &IAS_Manager::BundleID)
      .Field("IAS_AdURL", &IAS_Manager::IAS_AdURL)
      .Field("IAS_AdURL_Backscreen", &IAS_Manager::IAS_AdURL_Backscreen)
      .Field("includedScreenIDs", &IAS_Manager::includedScreenIDs)
      .Field("isAd1", &IAS_Manager::isAd1)
      .Field("isAd2", &IAS_Manager::isAd2)
      .Field("isAd3", &IAS_Manager::isAd3)
      .Field("isAd4", &IAS_Manager::isAd4)
      .Field("isAd5", &IAS_Manager::isAd5)
      .Op("ResetMainBanners", &IAS_Manager::ResetMainBanners)
      .Op("ResetBackscreenBanners", &IAS_Manager::ResetBackscreenBanners);
}

}  // namespace curb
