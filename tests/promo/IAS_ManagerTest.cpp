#include "promo/IAS_Manager.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ComponentCatalogue.h"
#include "platform/browser/Browser.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"
#include "promo/IAS_Handler.h"
#include "promo/JarLoader.h"
#include "promo/PromoFixture.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::FeedEntry;
using test::StoreUrl;

/// A menu-like scene of its own: the manager with the given fields and views for main banners 1..3
/// and backscreen banners 1..3, over a loopback promotion server.
class PromoWorld : public ::testing::Test {
 protected:
  // Declared before world and therefore destroyed after it, so the server still exists while the
  // world and its manager shut down.
  test::PromoServer server;
  test::TestWorld world;
  // What the manager reported through HookListener, in order of arrival.
  std::vector<std::string> hook;
  std::string main = "/ad/1.json";

  void SetUp() override {
    RegisterAllComponents();
    Log::SetStderr(false);
    JarLoader::ForgetProcessState();
    // The listener is static and captures this fixture, so TearDown has to clear it before the
    // fixture goes away.
    IAS_Manager::HookListener = [this](std::string_view m) { hook.emplace_back(m); };
    // These pictures share the same bytes and are 6 pixels wide, which lets a test tell a
    // downloaded image from the 100 by 100 placeholder.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "p", "q", "r"})
      server.Set(std::string("/img/") + name + ".png", {200, test::PngBytes(6, 2, 40)});
  }
  void TearDown() override {
    IAS_Manager::HookListener = nullptr;
    // Some tests shorten this static limit to 0.5; without the reset the short limit would leak
    // into later tests of the same process.
    IAS_Manager::DownloadSeconds = 15;
    JarLoader::ForgetProcessState();
  }

  /// Served 3b 3a 2b 2a 1b 1a: screen 1's candidates are 1a then 1b.
  std::vector<FeedEntry> Standard() {
    return {{"3b", "com.vantrell.g", "/img/g.png?1"}, {"3a", "com.vantrell.f", "/img/f.png?1"},
            {"2b", "com.hollin.e", "/img/e.png?1"},   {"2a", "com.hollin.d", "/img/d.png?1"},
            {"1b", "com.vantrell.b", "/img/b.png?1"}, {"1a", "com.vantrell.a", "/img/a.png?1"}};
  }
  // Replaces the feed on the server. A manager that has already read its feed does not ask again
  // on a rebuild, so a changed feed needs a new Load to show.
  void Serve(const std::vector<FeedEntry>& entries) { server.Set(main, {200, test::FeedText(server.base(), entries)}); }
  /// A backscreen feed of its own with exactly three games, so its picks never vary with the shuffle.
  json OwnBackscreen() {
    // The slot ids may ascend here because only the main pass insists on an order of screens. The
    // pictures p, q and r do not occur in Standard(), so the two sets never share a cache file.
    server.Set("/ad/back.json", {200, test::FeedText(server.base(), {{"1a", "com.hollin.p", "/img/p.png?9"},
                                                                     {"1b", "com.hollin.q", "/img/q.png?9"},
                                                                     {"1c", "com.hollin.r", "/img/r.png?9"}})});
    return {{"IAS_AdURL_Backscreen", server.Url("/ad/back.json")}};
  }

  // Builds one view object, named "Main2" or "Back2" for id 2: a picture, a transparent button
  // over it and the handler. The button's click calls FncBtnPress on the handler of the same
  // object, which is the method the tests call directly to stand for a tap.
  json View(int id, bool backscreen) {
    std::string name = std::string(backscreen ? "Back" : "Main") + std::to_string(id);
    return {{"name", name}, {"components", json::array({
        {{"type", "UiRawImage"}, {"size", {300, 100}}},
        {{"type", "UiButton"}, {"label", ""}, {"color", {0, 0, 0, 0}},
         {"onClick", json::array({{{"target", "/Canvas/" + name}, {"component", "IAS_Handler"}, {"op", "FncBtnPress"}}})}},
        {{"type", "IAS_Handler"}, {"bannerID", id}, {"backscreen_ad", backscreen}}})}};
  }
  /// Loads (or reloads: a new manager) the scene with these manager fields.
  void Load(json fields = json::object()) {
    // fields is a copy, so the type and the default feed address can be filled in without touching
    // the caller's value. OwnBackscreen() names only the backscreen feed, so the main set still
    // gets the default address.
    fields["type"] = "IAS_Manager";
    if (!fields.contains("IAS_AdURL")) fields["IAS_AdURL"] = server.Url(main);
    json views = json::array();
    for (int i = 1; i <= 3; ++i) views.push_back(View(i, false));
    for (int i = 1; i <= 3; ++i) views.push_back(View(i, true));
    // The manager is a root object and the six views are children of Canvas, which is why the
    // lookups below use paths such as "/Canvas/Main1".
    json scene = {{"objects", json::array({{{"name", "IAS_Manager"}, {"components", json::array({fields})}},
                                           {{"name", "Canvas"},
                                            {"components", json::array({{{"type", "UiElement"}, {"size", {0, 0}}}})},
                                            {"children", views}}})}};
    world.WriteScene("Promo", scene.dump());
    LogCapture log;
    // ASSERT_TRUE returns from the function it stands in, so Load has to return void. The captured
    // log goes into the failure message to show why a scene was rejected.
    ASSERT_TRUE(world.engine.LoadSceneNow("Promo")) << ::testing::PrintToString(log.lines());
  }
  // Needs a loaded scene. The instance is looked up on each call because a further Load replaces
  // it, so a reference must not be kept across a Load.
  IAS_Manager& M() { return *IAS_Manager::Instance; }
  bool BothReady() { return M().Main_IASReady() && M().Backscreen_IASReady(); }
  /// Frames until `done` holds; false after `limit` frames.
  template <class F>
  bool RunUntil(F done, int limit = 120) {
    // The condition is tested before each frame, so no frame runs when it already holds. Tests
    // that count the two frames between a ready set and its visible banners depend on this.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Frames(1);
    }
    return done();
  }
  // One package name per line. Tests write it before Load so that the first choice of banners
  // already knows the installed games.
  void Installed(const std::string& lines) { world.dir.Write("data/installed_packages.txt", lines); }
  fs::path Cache() { return world.dir.path() / "data" / "promo-cache"; }
  // The name must be one that View() built, since the result of Find is used without a check; the
  // same holds for Picture().
  IAS_Handler* ViewAt(const std::string& name) {
    return world.engine.Find("/Canvas/" + name)->GetComponent<IAS_Handler>();
  }
  UiRawImage* Picture(const std::string& name) { return world.engine.Find("/Canvas/" + name)->GetComponent<UiRawImage>(); }
  // Compares whole messages, so a hook text must be given in full, unlike log.Contains, which the
  // tests use with a part of a line.
  bool Hooked(const std::string& text) { return std::find(hook.begin(), hook.end(), text) != hook.end(); }
};

TEST_F(PromoWorld, MainBannersAreOneGamePerScreenAndBackscreenThreeDifferentGames) {
  Serve(Standard());
  Load({{"isAd1", true}});
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  // Each screen shows its second candidate on the first build (the rotation starts by moving on).
  EXPECT_EQ(M().Main_BannerURLs,
            (std::vector<std::string>{StoreUrl("com.vantrell.b"), StoreUrl("com.hollin.e"), StoreUrl("com.vantrell.g")}));
  EXPECT_EQ(M().Main_BannerTextures.size(), 3u);
  for (const BannerImage& image : M().Main_BannerTextures) ASSERT_TRUE(image && image->width == 6);
  // The addresses of all six games are kept, but pictures are loaded for the first three alone,
  // hence six against three.
  EXPECT_EQ(M().Backscreen_BannerURLs.size(), 6u);
  EXPECT_EQ(M().Backscreen_BannerTextures.size(), 3u);
  EXPECT_EQ(std::set<std::string>(M().Backscreen_BannerURLs.begin(), M().Backscreen_BannerURLs.begin() + 3).size(), 3u);
  EXPECT_TRUE(Hooked("IAS Manager is awake!"));
  EXPECT_TRUE(Hooked("Main IAS marked as ready!"));
  EXPECT_TRUE(Hooked("Backscreen IAS marked as ready!"));
  EXPECT_TRUE(Hooked("Cleaning old cache data!"));
  // Every image went to the cache under its versioned name; the same image twice is fetched... once per set.
  for (const char* file : {"b_1.png", "e_1.png", "g_1.png"}) EXPECT_TRUE(fs::is_regular_file(Cache() / file)) << file;
  // The views show their banners two frames after the sets became ready.
  world.Frames(2);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(ViewAt("Main" + std::to_string(i))->textureSet);
    // Banner ids count from 1 and the vectors from 0, so view i shows entry i - 1. Alpha 1 means
    // that the view is visible; it stays 0 while there is nothing to show.
    EXPECT_EQ(Picture("Main" + std::to_string(i))->image, M().Main_BannerTextures[size_t(i - 1)]);
    EXPECT_EQ(Picture("Main" + std::to_string(i))->color.a, 1.0f);
    EXPECT_EQ(Picture("Back" + std::to_string(i))->image, M().Backscreen_BannerTextures[size_t(i - 1)]);
  }
}

// Screen 1 has the candidates a (0) and b (1). The four builds store position 1, 0, 1 and 0 and so
// show b, a, b, a. They come from the first load, a reset, the G key and a second load, and the
// last one leaves 0 in the preferences.
TEST_F(PromoWorld, RotationMovesOnAcrossResetsAndNewManagers) {
  Serve(Standard());
  Load({{"isAd1", true}});
  std::vector<std::string> shown;
  // Waits for the current build and records what screen 1 shows. It has to be called after the set
  // has left the ready state; otherwise it would record the previous banner a second time.
  auto build = [&] {
    ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }));
    shown.push_back(M().Main_BannerURLs[0]);
  };
  build();
  M().ResetMainBanners();
  EXPECT_FALSE(M().Main_IASReady());
  M().ResetMainBanners();  // refused while fetching: one rebuild only
  build();
  auto& keys = dynamic_cast<ScriptedInput&>(world.engine.input());
  keys.SetKey(Key::G, true);
  // The manager sees the key during this frame and starts a rebuild, as ResetMainBanners does. The
  // key is released before build() steps further frames, so the test asks for one rebuild.
  world.Frames(1);
  keys.SetKey(Key::G, false);
  build();
  Load({{"isAd1", true}});  // the menu loads again: a new manager, the saved position goes on
  build();
  EXPECT_EQ(shown, (std::vector<std::string>{StoreUrl("com.vantrell.b"), StoreUrl("com.vantrell.a"),
                                             StoreUrl("com.vantrell.b"), StoreUrl("com.vantrell.a")}));
  EXPECT_EQ(world.engine.prefs().GetInt(keys::IAS_ADSlot(0)), 0);
  EXPECT_FALSE(world.engine.prefs().HasKey(keys::IAS_ADSlot(1)));  // isAd2 is clear
  // Both sets read the same address here, so two managers with two feeds each make 4 requests,
  // although there were four main builds.
  EXPECT_EQ(server.Hits(main), 4);  // two feeds per manager, never again for a rebuild
}

// Screen 1 has a and b, both installed, so it needs the re-run and then shows its second
// candidate, b. Screen 2 loses d but still has e, so it shows e without one. The backscreen keeps
// e, f and g, exactly the three it needs.
TEST_F(PromoWorld, InstalledGamesAreLeftOutUntilAScreenHasNothingElse) {
  Installed("com.vantrell.a\ncom.vantrell.b\ncom.hollin.d\n");
  Serve(Standard());
  LogCapture log;
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  // Screen 1 holds only installed games: one re-run admits them there, and only there.
  EXPECT_EQ(log.Count("All games in slot installed (Main) Screen ID: 1"), 1);
  EXPECT_FALSE(log.Contains("Screen ID: 2"));
  EXPECT_TRUE(Hooked("Fetching main banners..(This is a re-run to include apps already installed)"));
  EXPECT_EQ(M().Main_BannerURLs,
            (std::vector<std::string>{StoreUrl("com.vantrell.b"), StoreUrl("com.hollin.e"), StoreUrl("com.vantrell.g")}));
  EXPECT_EQ(M().InstalledApps(), (std::vector<std::string>{"com.vantrell.a", "com.vantrell.b", "com.hollin.d"}));
  // Backscreen: three games are not installed, so no re-run and none of the installed ones.
  EXPECT_FALSE(Hooked("Less than 3 games in slot installed (Backscreen)"));
  for (const std::string& url : M().Backscreen_BannerURLs)
    for (const char* p : {"com.vantrell.a", "com.vantrell.b", "com.hollin.d"}) EXPECT_EQ(url.find(p), std::string::npos);
}

// With four of the six games installed only f and g are left, one short of three. The re-run keeps
// these two and adds the four installed games, which gives the six addresses checked below.
TEST_F(PromoWorld, BackscreenReRunsWithInstalledGamesBelowItsLimit) {
  Installed("com.vantrell.a\ncom.vantrell.b\ncom.hollin.d\ncom.hollin.e\n");
  Serve(Standard());
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_TRUE(Hooked("Less than 3 games in slot installed (Backscreen)"));
  EXPECT_TRUE(Hooked("Fetching backscreen banners..(This is a re-run to include apps already installed)"));
  EXPECT_EQ(M().Backscreen_BannerURLs.size(), 6u);
  EXPECT_EQ(M().Backscreen_BannerTextures.size(), 3u);
}

// Reversed, the feed reads y, the game itself, x for screen 1 and the game itself, x for screen 2.
// Without its own entries screen 1 has y and x and shows the second, and screen 2 has only x. Two
// main screens may therefore show the same game.
TEST_F(PromoWorld, TheGameItselfIsNeverAMainBannerAndRepeatsAreOneBackscreenGame) {
  Serve({{"2b", "com.vantrell.x", "/img/c.png?1"}, {"2a", "com.Vantrell.Ferrowisp", "/img/f.png?1"},
         {"1c", "com.vantrell.x", "/img/e.png?1"}, {"1b", "com.Vantrell.Ferrowisp", "/img/d.png?1"},
         {"1a", "com.vantrell.y", "/img/a.png?1"}});
  Load({{"isAd1", true}});
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_EQ(M().Main_BannerURLs, (std::vector<std::string>{StoreUrl("com.vantrell.x"), StoreUrl("com.vantrell.x")}));
  // The game itself may be a backscreen banner; the second com.vantrell.x entry is a repeat.
  std::set<std::string> back(M().Backscreen_BannerURLs.begin(), M().Backscreen_BannerURLs.end());
  EXPECT_EQ(back, (std::set<std::string>{StoreUrl("com.vantrell.x"), StoreUrl("com.Vantrell.Ferrowisp"),
                                         StoreUrl("com.vantrell.y")}));
}

TEST_F(PromoWorld, ASecondManagerReadsEveryImageFromTheCacheFolder) {
  Serve(Standard());
  // With the shared feed the shuffle could give the second manager a backscreen picture that the
  // first never downloaded, and the hit count would change. A feed of three games keeps the
  // pictures fixed.
  Load(OwnBackscreen());
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  const int imageHits = server.ImageHits();
  EXPECT_GE(imageHits, 3);
  // A rebuild in the same manager uses the memory cache: no file, no network.
  hook.clear();
  // isAd1 is clear, so the position is not saved and screen 1 picks b again. With a saved rotation
  // it would move on to a, which this manager has not loaded for its main set.
  M().ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }));
  EXPECT_TRUE(Hooked("Don't need to re-download " + server.base() +
                     "/img/b.png because we have it stored in a list and the timestamp is up to date!"));
  EXPECT_EQ(server.ImageHits(), imageHits);
  hook.clear();
  Load(OwnBackscreen());
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  // The new manager starts with an empty memory cache, so an unchanged hit count means that its
  // pictures came from files. Such a file gets a new write time but is not written again.
  EXPECT_EQ(server.ImageHits(), imageHits);
  EXPECT_TRUE(Hooked("A local file was found and caching is enabled! (Main)"));
  EXPECT_TRUE(Hooked("IAS Image (Main) SettingLastWriteTime!"));
  EXPECT_FALSE(Hooked("IAS Image (Main) WritingAllBytes!"));
  for (const BannerImage& image : M().Main_BannerTextures) EXPECT_TRUE(image);
}

TEST_F(PromoWorld, ANewVersionIsANewFileAndTheOldOneWaitsForTheSweep) {
  Serve({{"1a", "com.vantrell.a", "/img/a.png?5"}});
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_TRUE(fs::exists(Cache() / "a_5.png"));
  Serve({{"1a", "com.vantrell.a", "/img/a.png?6"}});
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_TRUE(fs::exists(Cache() / "a_6.png"));
  EXPECT_TRUE(fs::exists(Cache() / "a_5.png"));
  // Thirty days unused: the next manager's sweep takes it, the file in use stays.
  fs::last_write_time(Cache() / "a_5.png", FileTime::clock::now() - std::chrono::hours(24 * 30 + 1));
  fs::last_write_time(Cache() / "a_6.png", FileTime::clock::now() - std::chrono::hours(24 * 40));
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_FALSE(fs::exists(Cache() / "a_5.png"));
  EXPECT_TRUE(fs::exists(Cache() / "a_6.png"));  // touched when it was loaded, before the sweep
}

TEST_F(PromoWorld, ACorruptCacheFileIsReplacedFromTheNetworkInTheSameStage) {
  Serve({{"1a", "com.vantrell.a", "/img/a.png?2"}});
  // No manager has run yet in this test, so the cache folder has to be made by hand. The file
  // written next has the exact name that version 2 of a.png maps to, so the manager finds it
  // instead of downloading first.
  fs::create_directories(Cache());
  { std::ofstream(Cache() / "a_2.png") << "not a picture"; }
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  EXPECT_TRUE(Hooked("IAS Image (Main) is corrupt and will be deleted!"));
  // A count of one shows that the replacement happened within the running build; a restarted build
  // would report ready a second time.
  EXPECT_EQ(std::count(hook.begin(), hook.end(), "Main IAS marked as ready!"), 1);
  ASSERT_TRUE(M().Main_BannerTextures[0]);
  // Read in binary mode and compared byte for byte, since the cache must hold the picture as it
  // was served.
  std::ifstream in(Cache() / "a_2.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), test::PngBytes(6, 2, 40));
}

TEST_F(PromoWorld, ACacheFolderThatCannotBeWrittenLeavesTheSetNotReadyWithOneLine) {
  Serve({{"1a", "com.vantrell.a", "/img/a.png?1"}});
  world.dir.Write("data/promo-cache", "a file where the folder belongs");
  LogCapture log;
  Load(OwnBackscreen());
  world.Frames(60);
  EXPECT_FALSE(M().Main_IASReady());
  EXPECT_FALSE(M().Backscreen_IASReady());
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("cannot write the cache file") != std::string::npos; }),
            2);  // one per set
  EXPECT_TRUE(fs::is_regular_file(Cache()));  // left as it was
}

TEST_F(PromoWorld, ProcessRequestFetchesTheAddressOnce) {
  Serve(Standard());
  Load();
  server.Set("/ping", {200, "ok"});
  M().ProcessRequest(server.Url("/ping"));
  world.Frames(2);
  EXPECT_EQ(server.Hits("/ping"), 1);
}

// Leaving a screen out affects its picture, not its choice: screen 2 still selects e and keeps its
// store address, so a tap opens it although the view shows a blank image.
TEST_F(PromoWorld, ScreensLeftOutOfIncludedScreensShowTheBlankPlaceholderAndStillOpen) {
  Serve(Standard());
  Load({{"includedScreenIDs", {1, 3}}});
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  ASSERT_TRUE(M().Main_BannerTextures[1]);
  EXPECT_EQ(M().Main_BannerTextures[1]->width, 100);
  EXPECT_EQ(M().Main_BannerTextures[1]->height, 100);
  // The message names the set because the backscreen may well download e.png for itself; only the
  // main set must leave it alone.
  EXPECT_FALSE(Hooked("Re-downloading (main) " + server.base() + "/img/e.png"));
  EXPECT_TRUE(Hooked("Re-downloading (main) " + server.base() + "/img/g.png"));
  world.Frames(2);
  EXPECT_EQ(Picture("Main2")->color.a, 1.0f);
  ViewAt("Main2")->FncBtnPress();
  auto& browser = static_cast<RecordingBrowser&>(world.engine.browser());
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{StoreUrl("com.hollin.e")}));
}

TEST_F(PromoWorld, ViewsFollowARebuildAndTapsWaitForIt) {
  Serve(Standard());
  // isAd2 saves the rotation of screen 2, so the reset below moves it from e to d. Without it the
  // rebuild would pick e again and the view would have no new banner to follow.
  Load({{"isAd2", true}});
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  world.Frames(2);
  auto& browser = static_cast<RecordingBrowser&>(world.engine.browser());
  LogCapture log;
  ViewAt("Main2")->FncBtnPress();
  EXPECT_TRUE(log.Has("Main2: I am clicked."));
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{StoreUrl("com.hollin.e")}));
  const BannerImage before = Picture("Main2")->image;
  M().ResetMainBanners();  // screen 2's rotation moves on to its other game
  ViewAt("Main2")->FncBtnPress();  // the old banner still shows, but the tap does nothing
  EXPECT_EQ(browser.opened().size(), 1u);
  EXPECT_EQ(Picture("Main2")->image, before);
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }));
  // The set is ready here but no frame has run since, so the view still holds the old picture. It
  // takes over the new one within the next two frames.
  EXPECT_EQ(Picture("Main2")->image, before);
  world.Frames(2);
  EXPECT_EQ(Picture("Main2")->image, M().Main_BannerTextures[1]);
  // The served pictures have identical bytes, so the two images can differ only as objects, not by
  // their content.
  EXPECT_NE(Picture("Main2")->image, before);
  ViewAt("Main2")->FncBtnPress();
  EXPECT_EQ(browser.opened().back(), StoreUrl("com.hollin.d"));
}

TEST_F(PromoWorld, BannerIdsOutsideTheSetAndUnsafeStoreAddressesDoNothing) {
  // Both addresses contain "=", so a game name can be read from them and the feed is accepted.
  // Their schemes matter only when a view is tapped, and the tap must open nothing.
  server.Set(main, {200, R"({"slots": [{"slotid": "1b", "adurl": "javascript:alert(1)?id=x", "imgurl": ")" +
                             server.base() + R"(/img/b.png"}, {"slotid": "1a", "adurl": "file:///etc/passwd?id=y", "imgurl": ")" +
                             server.base() + R"(/img/a.png"}]})"});
  Load();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  world.Frames(2);
  LogCapture log;
  ViewAt("Main1")->FncBtnPress();
  ViewAt("Main3")->FncBtnPress();  // no banner 3
  EXPECT_EQ(Picture("Main3")->color.a, 0.0f);
  EXPECT_FALSE(ViewAt("Main3")->textureSet);
  EXPECT_TRUE(static_cast<RecordingBrowser&>(world.engine.browser()).opened().empty());
  EXPECT_TRUE(log.Has("Main3: I am clicked."));
}

TEST_F(PromoWorld, FailedDownloadsEndAsTheyShould) {
  IAS_Manager::DownloadSeconds = 0.5;
  server.Set("/img/missing.png", {404, ""});
  server.Set("/img/slow.png", {200, test::PngBytes(6, 2, 9), 1500});
  const std::string png = test::PngBytes(40, 40, 200);
  server.Set("/img/cut.png", {200, png.substr(0, png.size() / 2)});
  server.Set("/img/huge.png", {200, std::string(IAS_Manager::kMaxImageBytes + 1, 'x')});
  server.Set("/img/text.png", {200, "<html>hello</html>"});
  // The slow one last: in a timed run a share that timed out once is not waited for again.
  Serve({{"5a", "com.vantrell.e", "/img/slow.png?1"}, {"4a", "com.vantrell.d", "/img/huge.png?1"},
         {"3a", "com.vantrell.c", "/img/cut.png?1"}, {"2a", "com.vantrell.b", "/img/text.png?1"},
         {"1a", "com.vantrell.a", "/img/missing.png?1"}});
  Load(OwnBackscreen());
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }, 600));
  // Every banner failed: the set is still ready, with no images, and nothing reached the cache.
  ASSERT_EQ(M().Main_BannerTextures.size(), 5u);
  for (const BannerImage& image : M().Main_BannerTextures) EXPECT_FALSE(image);
  for (const char* name : {"missing_1.png", "slow_1.png", "cut_1.png", "huge_1.png", "text_1.png"})
    EXPECT_FALSE(fs::exists(Cache() / name)) << name;
  EXPECT_EQ(std::count_if(hook.begin(), hook.end(), [](const std::string& h) {
              return h.rfind("IAS Image (Main) Error: ", 0) == 0;
            }),
            5)
      << ::testing::PrintToString(hook);
  world.Frames(3);
  EXPECT_EQ(Picture("Main1")->color.a, 0.0f);  // the view stays hidden
}

TEST_F(PromoWorld, BadFeedsLeaveTheSetsNotReadyWithOneLine) {
  IAS_Manager::DownloadSeconds = 0.5;
  struct Case {
    std::string name;
    test::PromoServer::Reply feed;
    bool mainReady, backscreenReady;
    std::string line;
  };
  const std::string entry = R"({"slotid": "1a", "adurl": "x?id=a", "imgurl": "/img/a.png"})";
  const Case cases[] = {
      {"missing", {404, ""}, false, false, "failed (status 404"},
      {"redirect loop", {200, "", 0, "/ad/1.json"}, false, false, "failed ("},
      {"malformed", {200, R"({"slots": [)"}, false, false, "is not usable (not valid JSON)"},
      {"deep", {200, std::string(5000, '[') + std::string(5000, ']')}, false, false, "nests deeper than 32"},
      {"huge", {200, "\"" + std::string(IAS_Manager::kMaxFeedBytes, 'x') + "\""}, false, false, "failed ("},
      {"no adurl", {200, R"({"slots": [{"slotid": "1a", "imgurl": "i"}]})"}, false, false, "has no \"adurl\""},
      {"bad slotid", {200, R"({"slots": [{"slotid": "a", "adurl": "x=1"}]})"}, false, false, "screen digit"},
      {"ascending", {200, "{\"slots\": [{\"slotid\": \"1a\", \"adurl\": \"x?id=a\", \"imgurl\": \"" + server.Url("/img/a.png") +
                "\"}, {\"slotid\": \"2a\", \"adurl\": \"x?id=b\", \"imgurl\": \"" + server.Url("/img/b.png") + "\"}]}"},
       false, true, "breaks the order of screens"},
      {"no image address", {200, R"({"slots": [{"slotid": "1a", "adurl": "x?id=a"}]})"}, false, false,
       "has no image address"},
      {"no slots", {200, R"({"other": 1})"}, true, true, ""},
      // Last: in a timed run a share that timed out once is not waited for again.
      {"slow", {200, "{}", 1500}, false, false, "failed ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hook.clear();
    server.Set(main, c.feed);
    LogCapture log;
    Load();
    world.Frames(150);
    EXPECT_EQ(M().Main_IASReady(), c.mainReady);
    EXPECT_EQ(M().Backscreen_IASReady(), c.backscreenReady);
    if (!c.line.empty()) {
      EXPECT_TRUE(log.Contains(c.line)) << (log.lines().empty() ? "" : log.lines().back());
    }
    if (c.name == "no slots") {
      EXPECT_TRUE(M().Main_BannerURLs.empty());
      EXPECT_TRUE(Hooked("Less than 3 games in slot installed (Backscreen)"));
    }
  }
}

}  // namespace
}  // namespace curb

namespace curb {
namespace {

/// A plug-in that answers fixed lists per search text.
class ListBridge : public DesktopJavaBridge {
 public:
  ListBridge() : DesktopJavaBridge("") {}
  // Keyed by the search text. Looking up a text that is not there adds an empty list, so an
  // unknown search answers with an empty string.
  std::map<std::string, std::string> lists;
  std::optional<std::string> CallStaticString(JavaHandle, std::string_view method,
                                              const std::vector<JavaArg>& args) override {
    // Other methods get no answer. For this one the second argument must hold a string, the search
    // text; std::get throws if it holds another type.
    if (method != "GetPackageList") return std::nullopt;
    return lists[std::get<std::string>(args[1])];
  }
};

TEST_F(PromoWorld, InstalledListsFromThePlugInAreReadAsTheContractSays) {
  auto owned = std::make_unique<ListBridge>();
  // The reference is taken before ownership moves to the engine. Moving the unique_ptr does not
  // move the bridge itself, so the lists can still be changed for as long as the engine keeps it.
  ListBridge& bridge = *owned;
  world.engine.SetJavaBridge(std::move(owned));
  Serve(Standard());
  Load();
  struct Case {
    // The answers for the search texts "com.vantrell." and "com.hollin.", in this order.
    std::string a, b;
    std::vector<std::string> installed;
    bool emptyLine;
  };
  // A lone "," leaves no names and logs the length line, while blank text leaves none without that
  // line. The last case follows one that left a name behind, so an empty answer must clear the
  // list and not keep the old one.
  const Case cases[] = {
      {"com.vantrell.racer,com.vantrell.bike,", "", {"com.vantrell.racer", "com.vantrell.bike"}, false},
      {",", "", {}, true},
      {"  com.vantrell.a , com.vantrell.b ,  ", " com.hollin.c,", {"com.vantrell.a", "com.vantrell.b", "com.hollin.c"}, false},
      {"   \t ", "", {}, false},
      {"com.vantrell.a, ,com.vantrell.b,", "", {"com.vantrell.a", "com.vantrell.b"}, false},  // no blank name
      {"com.vantrell.a", "", {"com.vantrell."}, false},  // no final ",": the last name loses a character
      {"", "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    bridge.lists = {{"com.vantrell.", c.a}, {"com.hollin.", c.b}};
    LogCapture log;
    hook.clear();
    M().UpdateInstalledPackages();
    EXPECT_EQ(M().InstalledApps(), c.installed);
    EXPECT_EQ(log.Has("Installed package array length was 0"), c.emptyLine);
    // This message needs both answers to be truly empty; the case of spaces and a tab does not
    // produce it.
    EXPECT_EQ(Hooked("Installed package list was null or empty!"), c.a.empty() && c.b.empty());
  }
  // A game uninstalled since: the next refresh (each set becoming ready) forgets it.
  bridge.lists = {{"com.vantrell.", "com.vantrell.b,"}};
  M().UpdateInstalledPackages();
  bridge.lists.clear();
  M().ResetMainBanners();
  ASSERT_TRUE(RunUntil([&] { return BothReady(); }));
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }));
  EXPECT_TRUE(M().InstalledApps().empty());
}

/// A feed of one game per screen, the highest screen served first; `images[k]` is screen k+1's.
std::string OneGamePerScreen(const std::vector<std::string>& images) {
  json slots = json::array();
  for (size_t k = images.size(); k-- > 0;)
    slots.push_back({{"slotid", std::to_string(k + 1) + "a"}, {"adurl", StoreUrl("com.vantrell.s" + std::to_string(k + 1))},
                     {"imgurl", images[k]}});
  return json{{"slots", slots}}.dump();
}

/// PNG bytes whose header claims w x h (the pixels are of a 2 x 2 picture).
std::string PngClaiming(uint32_t w, uint32_t h) {
  std::string png = test::PngBytes(2, 2, 1);
  for (int i = 0; i < 4; ++i) png[size_t(16 + i)] = char(w >> (24 - 8 * i)), png[size_t(20 + i)] = char(h >> (24 - 8 * i));
  return png;
}

// What a web feed names comes from the web: a picture of the player's, a device or a descriptor is
// never opened, and only PNG and JPEG pictures within the banner budget are decoded; each refusal is
// one line, the others still show and the set becomes ready.
TEST_F(PromoWorld, AWebFeedReachesNoLocalFileAndOddOrHugePicturesAreRefused) {
  const fs::path secret = world.dir.Write("home/secret.png", test::PngBytes(6, 2, 40));
  ::chmod(secret.c_str(), 0600);
  std::string pnm16 = "P6\n4 4\n65535\n";
  pnm16.resize(42, '\x7f');
  server.Set("/img/pnm.png", {200, pnm16});
  server.Set("/img/huge.png", {200, PngClaiming(8192, 8192)});
  server.Set("/img/wide.png", {200, test::PngBytes(1500, 1000, 7)});
  struct Case {
    std::string image;
    std::string reason;  // "" when it shows
  };
  const Case cases[] = {
      {"file://" + secret.string(), "came from a web source"},
      {"file:///dev/ptmx", "came from a web source"},
      {"file:///proc/self/fd/0", "came from a web source"},
      {server.Url("/img/pnm.png?1"), "neither PNG nor JPEG"},
      {server.Url("/img/huge.png?1"), "8192x8192, larger than 2048 a side"},
      {server.Url("/img/wide.png?1"), "1048576 pixels"},
      {server.Url("/img/a.png?1"), ""},
  };
  std::vector<std::string> images;
  for (const Case& c : cases) images.push_back(c.image);
  server.Set(main, {200, OneGamePerScreen(images)});
  LogCapture log;
  Load(OwnBackscreen());
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }, 300));
  ASSERT_EQ(M().Main_BannerTextures.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].image);
    if (cases[k].reason.empty()) {
      EXPECT_TRUE(M().Main_BannerTextures[k]);
    } else {
      EXPECT_FALSE(M().Main_BannerTextures[k]);
      EXPECT_TRUE(log.Contains(cases[k].reason));
    }
  }
  std::set<std::string> cached;
  for (const auto& e : fs::directory_iterator(Cache())) cached.insert(e.path().filename().string());
  EXPECT_EQ(cached, (std::set<std::string>{"a_1.png", "p_9.png", "q_9.png", "r_9.png"}));
}

// A feed that the player set to a file:/// address reads its pictures beside it, and only regular
// files there: a pipe or a device is refused at once (a blocked worker would hang the quit), and so is
// anything outside the feed's folder.
TEST_F(PromoWorld, AFileFeedReadsOnlyRegularFilesBesideIt) {
  const fs::path folder = world.dir.path() / "promo";
  fs::create_directories(folder / "banners");
  world.dir.Write("promo/banners/ok.png", test::PngBytes(6, 2, 40));
  world.dir.Write("outside.png", test::PngBytes(6, 2, 40));
  ASSERT_EQ(mkfifo((folder / "banners" / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder / "banners" / "zero.png");
  fs::create_symlink(world.dir.path() / "outside.png", folder / "banners" / "out.png");
  struct Case {
    std::string image;
    std::string reason;
  };
  const Case cases[] = {
      {"banners/ok.png?1", ""},
      {"banners/pipe.png?1", "is not a regular file"},
      {"banners/zero.png?1", "leads outside"},
      {"banners/out.png?1", "leads outside"},
      {"file://" + (world.dir.path() / "outside.png").string(), "is outside"},
      {"file:///dev/stdin", "is outside"},
  };
  std::vector<std::string> images;
  for (const Case& c : cases) images.push_back(c.image);
  world.dir.Write("promo/1.json", OneGamePerScreen(images));
  LogCapture log;
  const std::string feed = "file://" + (folder / "1.json").string();
  Load({{"IAS_AdURL", feed}, {"IAS_AdURL_Backscreen", feed}});
  ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }, 60));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].image);
    EXPECT_EQ(bool(M().Main_BannerTextures.at(k)), cases[k].reason.empty());
    if (!cases[k].reason.empty()) {
      EXPECT_TRUE(log.Contains(cases[k].reason));
    }
  }
}

// Two games whose pictures share a file name keep a cache file each and show their own picture, on
// the first manager and on the next one that reads them from the cache.
TEST_F(PromoWorld, GamesWhosePicturesShareAFileNameKeepTheirOwn) {
  server.Set("/img/x/banner.png", {200, test::PngBytes(6, 2, 10)});
  server.Set("/img/y/banner.png", {200, test::PngBytes(6, 2, 200)});
  server.Set(main, {200, OneGamePerScreen({server.Url("/img/x/banner.png?3"), server.Url("/img/y/banner.png?3"),
                                           server.Url("/img/a.png?1")})});
  for (int manager = 0; manager < 2; ++manager) {
    SCOPED_TRACE(manager ? "from the cache" : "from the network");
    Load(OwnBackscreen());
    ASSERT_TRUE(RunUntil([&] { return M().Main_IASReady(); }, 300));
    ASSERT_EQ(M().Main_BannerTextures.size(), 3u);
    ASSERT_TRUE(M().Main_BannerTextures[0] && M().Main_BannerTextures[1]);
    EXPECT_EQ(M().Main_BannerTextures[0]->rgba[0], 10);
    EXPECT_EQ(M().Main_BannerTextures[1]->rgba[0], 200);
  }
  EXPECT_EQ(server.Hits("/img/x/banner.png") + server.Hits("/img/y/banner.png"), 2) << "the second manager used the cache";
  int distinguished = 0;
  for (const auto& e : fs::directory_iterator(Cache())) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name, "banner_3.png");
    distinguished += name.rfind("banner_3-", 0) == 0;
  }
  EXPECT_EQ(distinguished, 2);
  EXPECT_TRUE(fs::exists(Cache() / "a_1.png")) << "a name only one key takes stays plain";
}

}  // namespace
}  // namespace curb
