// The real menu scene with its promotion banners: first launch from the sample feed, taps, and a
// relaunch that reads every image from the cache folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "menu/MenuWorld.h"
#include "platform/browser/Browser.h"
#include "platform/ui/UiWidgets.h"
#include "promo/IAS_Handler.h"
#include "promo/IAS_Manager.h"
#include "promo/PromoFixture.h"

namespace curb::test {
namespace {
namespace fs = std::filesystem;

const char* kMainViews[] = {"/Canvas/MainMenuPanel/PromoBanner1", "/Canvas/MainMenuPanel/PromoBanner2",
                            "/Canvas/ModeSelectionPanel/PromoBanner3"};

bool Ready(MenuWorld& w) {
  for (int i = 0; i < 120; ++i) {
    IAS_Manager* m = IAS_Manager::Instance;
    if (m && m->Main_IASReady() && m->Backscreen_IASReady()) return true;
    w.Frames(1);
  }
  return false;
}

UiRawImage* Picture(MenuWorld& w, const std::string& path) {
  GameObject* o = w.engine().Find(path);
  return o ? o->GetComponent<UiRawImage>() : nullptr;
}

TEST(PromoEndToEnd, TheSampleFeedShowsBannersOfflineAndATapRecordsTheStorePage) {
  MenuWorld w;
  ASSERT_TRUE(Ready(w));
  w.Frames(2);
  IAS_Manager& m = *IAS_Manager::Instance;
  // Screen 1's second game on a fresh machine; the game itself never shows on a main banner.
  ASSERT_EQ(m.Main_BannerURLs.size(), 3u);
  EXPECT_EQ(m.Main_BannerURLs[0], StoreUrl("com.vantrell.harbourtow"));
  EXPECT_EQ(m.Main_BannerURLs[1], StoreUrl("com.hollin.tinrally"));
  for (const auto& url : m.Main_BannerURLs) EXPECT_EQ(url.find(m.BundleID), std::string::npos);
  for (const char* path : {kMainViews[0], kMainViews[1]}) {
    UiRawImage* p = Picture(w, path);
    ASSERT_TRUE(p && p->image) << path;
    EXPECT_EQ(p->image->width, 480);
    EXPECT_EQ(p->color.a, 1.0f);
  }
  ASSERT_TRUE(w.Press("FncBtnPress"));  // the first shown banner: screen 1
  auto& browser = static_cast<RecordingBrowser&>(w.engine().browser());
  ASSERT_EQ(browser.opened().size(), 1u);
  EXPECT_EQ(browser.opened()[0], StoreUrl("com.vantrell.harbourtow"));
  // Every shown banner went into the cache folder under its versioned name.
  for (const char* file : {"harbourtow_4.png", "tinrally_4.png", "nightcourier_4.png"})
    EXPECT_TRUE(fs::is_regular_file(w.dataDir() / "promo-cache" / file)) << file;
  // The backscreen views on the exit dialog show three different games.
  ASSERT_TRUE(w.Press("ExitBTN"));
  w.Frames(2);
  std::set<const Image*> shown;
  for (int i = 1; i <= 3; ++i) {
    UiRawImage* p = Picture(w, "/Canvas/ExitPanel/BackscreenBanner" + std::to_string(i));
    ASSERT_TRUE(p && p->image);
    shown.insert(p->image.get());
  }
  EXPECT_EQ(shown.size(), 3u);
}

TEST(PromoEndToEnd, ARelaunchReadsEveryImageFromTheCacheFolder) {
  PromoServer server;
  const char* images[] = {"a", "b", "c", "d", "e", "f"};
  for (const char* name : images) server.Set(std::string("/img/") + name + ".png", {200, PngBytes(48, 16, 90)});
  server.Set("/ad/1.json", {200, FeedText(server.base(), {{"3b", "com.vantrell.f", "/img/f.png?2"},
                                                          {"3a", "com.vantrell.e", "/img/e.png?2"},
                                                          {"2b", "com.hollin.d", "/img/d.png?2"},
                                                          {"2a", "com.hollin.c", "/img/c.png?2"},
                                                          {"1b", "com.vantrell.b", "/img/b.png?2"},
                                                          {"1a", "com.vantrell.a", "/img/a.png?2"}})});
  MenuWorldOptions options;
  options.settings = {{std::string(IAS_Manager::kFeedSetting), server.Url("/ad/1.json")}};
  MenuWorld w(options);
  ASSERT_TRUE(Ready(w));
  const std::vector<std::string> first = IAS_Manager::Instance->Main_BannerURLs;
  EXPECT_EQ(first, (std::vector<std::string>{StoreUrl("com.vantrell.b"), StoreUrl("com.hollin.d"), StoreUrl("com.vantrell.f")}));
  const std::vector<std::string> back = IAS_Manager::Instance->Backscreen_BannerURLs;
  EXPECT_GE(server.ImageHits(), 3);
  // The menu saves each screen's rotation: the second launch shows each screen's other game, the
  // third the first launch's again.
  w.Relaunch();
  ASSERT_TRUE(Ready(w));
  EXPECT_EQ(IAS_Manager::Instance->Main_BannerURLs,
            (std::vector<std::string>{StoreUrl("com.vantrell.a"), StoreUrl("com.hollin.c"), StoreUrl("com.vantrell.e")}));
  const int secondLaunch = server.ImageHits();
  std::vector<std::string> hook;
  IAS_Manager::HookListener = [&](std::string_view m) { hook.emplace_back(m); };
  w.Relaunch();
  ASSERT_TRUE(Ready(w));
  w.Frames(2);
  IAS_Manager::HookListener = nullptr;
  // The first launch's banners again (the shuffle repeats with the seed), and not one image from the
  // network: every one came from its cache file.
  EXPECT_EQ(IAS_Manager::Instance->Main_BannerURLs, first);
  EXPECT_EQ(IAS_Manager::Instance->Backscreen_BannerURLs, back);
  EXPECT_EQ(server.ImageHits(), secondLaunch);
  EXPECT_EQ(std::count(hook.begin(), hook.end(), "A local file was found and caching is enabled! (Main)"), 3);
  for (const std::string& line : hook) {
    EXPECT_EQ(line.find("banner from URL"), std::string::npos) << line;
    EXPECT_EQ(line.find("WritingAllBytes"), std::string::npos) << line;
  }
  for (const char* path : {kMainViews[0], kMainViews[1]}) {  // the mode panel's view waits until it is shown
    UiRawImage* p = Picture(w, path);
    ASSERT_TRUE(p && p->image) << path;
  }
  ASSERT_TRUE(w.Press("FncBtnPress"));
  EXPECT_EQ(static_cast<RecordingBrowser&>(w.engine().browser()).opened().back(), StoreUrl("com.vantrell.b"));
}

TEST(PromoEndToEnd, AMenuStepRebuildsTheMainBannersAndTheViewsFollow) {
  MenuWorld w;
  ASSERT_TRUE(Ready(w));
  w.Frames(2);
  const std::string firstGame = IAS_Manager::Instance->Main_BannerURLs.at(0);
  const BannerImage firstPicture = Picture(w, kMainViews[0])->image;
  ASSERT_TRUE(firstPicture);
  ASSERT_TRUE(w.Press("StartBTN"));  // to the garage: the main set is rebuilt from the feed it holds
  EXPECT_FALSE(IAS_Manager::Instance->Main_IASReady());
  ASSERT_TRUE(Ready(w));
  // The menu saves screen 1's rotation: the rebuild shows its other game.
  EXPECT_EQ(IAS_Manager::Instance->Main_BannerURLs.at(0), StoreUrl("com.vantrell.gravelsprint"));
  EXPECT_NE(IAS_Manager::Instance->Main_BannerURLs.at(0), firstGame);
  ASSERT_TRUE(w.Press("CarSelectionBack"));  // the main panel again: its views take the new set
  w.Frames(2);
  EXPECT_NE(Picture(w, kMainViews[0])->image, firstPicture);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Picture(w, kMainViews[i])->image, IAS_Manager::Instance->Main_BannerTextures[size_t(i)]);
    EXPECT_TRUE(IAS_Manager::Instance->Main_BannerTextures[size_t(i)]);
  }
}

}  // namespace
}  // namespace curb::test
