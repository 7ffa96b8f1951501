// The ad flow in the real scenes: the ad test scene's buttons and status line, the interstitial
// behind the gameplay scene's loading-advert panel when pausing, and the service surviving loads.

#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdmobTestCall.h"
#include "menu/MenuWorld.h"

namespace curb::test {
namespace {

// Presses the scene's buttons by name and checks each effect on the service before the next press,
// so the steps build on one another: the banner loaded here is the one hidden, shown again and
// destroyed.
TEST(AdTestScene, EveryButtonReachesTheServiceAndTheStatusLineFollows) {
  MenuWorld w;
  w.Relaunch("AdTestScene");
  w.Frames(3);
  EXPECT_NE(w.Text("/Canvas/SlotStatus").find("I0 loaded"), std::string::npos);
  EXPECT_NE(w.Text("/Canvas/SlotStatus").find("B0 empty"), std::string::npos);
  // Drops the start-up requests, so the single query expected next can only come from the button.
  w.scriptedAds()->ClearQueries();
  ASSERT_TRUE(w.Press("LoadInterstitial"));
  ASSERT_EQ(w.scriptedAds()->queries().size(), 1u);
  EXPECT_EQ(w.scriptedAds()->queries()[0].unitId, "curbline-interstitial-2") << "start-up leaves intersNo at 2";
  ASSERT_TRUE(w.Press("LoadBanner"));
  w.Frames(2);
  EXPECT_NE(w.Text("/Canvas/SlotStatus").find("B0 loaded"), std::string::npos);
  EXPECT_EQ(w.adsSdk().core().BannersOnScreen().size(), 1u);
  // Hiding keeps the loaded banner: ShowBanner brings it back with no frame run in between, so no
  // new load could have been answered.
  ASSERT_TRUE(w.Press("HideBanner"));
  EXPECT_TRUE(w.adsSdk().core().BannersOnScreen().empty());
  ASSERT_TRUE(w.Press("ShowBanner"));
  EXPECT_EQ(w.adsSdk().core().BannersOnScreen().size(), 1u);
  ASSERT_TRUE(w.Press("DestroyBanner"));
  EXPECT_TRUE(w.adsSdk().core().BannersOnScreen().empty());

  // Paying the reward empties this string, so it needs a value first for the later check to prove
  // anything.
  AdmobManager::rewardOption = "coins";
  ASSERT_TRUE(w.Press("ShowRewardedVideo"));
  ASSERT_NE(w.adsSdk().core().shown(), nullptr);
  EXPECT_EQ(w.adsSdk().core().shown()->format(), ads::Format::Rewarded);
  // Six seconds at 60 frames each, longer than the ad stays up.
  w.Frames(60 * 6);
  EXPECT_EQ(w.adsSdk().core().shown(), nullptr);
  EXPECT_EQ(AdmobManager::rewardOption, "") << "watched to the end: paid";
  ASSERT_TRUE(w.Press("LoadRewardedBasedVideo"));
  ASSERT_TRUE(w.Press("ShowInterstitial"));
  // The loading panel takes the first two seconds, so after three the ad is up; the five seconds
  // that follow carry it past its closing time.
  w.Frames(60 * 3);
  ASSERT_NE(w.adsSdk().core().shown(), nullptr);
  EXPECT_EQ(w.adsSdk().core().shown()->format(), ads::Format::Interstitial);
  w.Frames(60 * 5);
  EXPECT_EQ(w.adsSdk().core().shown(), nullptr) << "the interstitial came and went after its time";

  ASSERT_TRUE(w.Press("SceneLoad"));
  ASSERT_TRUE(w.FramesUntilScene("MainMenuScene", 10));
}

TEST(AdTestScene, SceneLoadHandsAMisspeltNameToTheLoaderUnchanged) {
  MenuWorld w;
  w.Relaunch("AdTestScene");
  LogCapture log;
  // The name is changed on the live component, after the scene has loaded, so the press that
  // follows reads the misspelt one. The load then fails without leaving the current scene, and the
  // log names what was asked for.
  w.engine().Find("/AdmobTestCall")->GetComponent<AdmobTestCall>()->sceneToLoad = "MainMenuScne";
  ASSERT_TRUE(w.Press("SceneLoad"));
  w.Frames(3);
  EXPECT_EQ(w.engine().sceneName(), "AdTestScene");
  EXPECT_TRUE(log.Contains("MainMenuScne"));
}

TEST(AdFlow, PausingShowsTheInterstitialBehindTheLevelsLoadingAdvertPanel) {
  MenuWorld w;
  w.Relaunch("FreeWorldScene");
  w.Frames(3);
  ASSERT_NE(AdmobManager::instance, nullptr);
  ASSERT_TRUE(w.Press("PauseButton"));
  EXPECT_EQ(w.engine().timeScale(), 0.0f);
  EXPECT_TRUE(w.Shown("/Canvas/loading_advert_panel"));
  // Two seconds of frames and one more. Pausing has set the time scale to 0, so the wait for the
  // ad has to count real time or it would never end. The panel leaves a second after the ad comes
  // up, which the next 60 frames cover.
  w.Frames(121);
  ASSERT_NE(w.adsSdk().core().shown(), nullptr);
  EXPECT_EQ(w.adsSdk().core().shown()->format(), ads::Format::Interstitial);
  w.Frames(60);
  EXPECT_FALSE(w.Shown("/Canvas/loading_advert_panel"));
  EXPECT_TRUE(w.Shown("/Canvas/LevelPasuePanel")) << "the pause panel stays under the ad";
}

TEST(AdFlow, TheServiceOfTheMenuOutlivesTheLoadAndTheLevelsCopyLeaves) {
  MenuWorld w(FirstLaunch());
  // Kept to compare identity after the load: the same object must still be the instance, not
  // merely some service.
  AdmobManager* first = AdmobManager::instance;
  ASSERT_NE(first, nullptr);
  w.Frames(2);
  // Marks where the menu's requests end, so the loop at the bottom counts only what the walk into
  // the level adds.
  const size_t asked = w.scriptedAds()->queries().size();
  ASSERT_TRUE(w.Press("Continue"));
  ASSERT_TRUE(w.Press("StartBTN"));
  ASSERT_TRUE(w.Press("CarS"));
  ASSERT_TRUE(w.Press("ModeSelection", 0));
  ASSERT_TRUE(w.Press("ParkingLevel", 0));
  ASSERT_TRUE(w.FramesUntilScene("FreeWorldScene"));
  w.Frames(2);
  EXPECT_EQ(AdmobManager::instance, first);
  int copies = 0;
  // The cast finds the service on whatever object holds it, and each match adds one to the count.
  w.engine().ForEachComponent([&](Component& c) { copies += dynamic_cast<AdmobManager*>(&c) != nullptr; });
  EXPECT_EQ(copies, 1);
  // Only the level's own request and the menu's show requests were added: no second start-up.
  int interstitials = 0;
  for (size_t k = asked; k < w.scriptedAds()->queries().size(); ++k)
    interstitials += w.scriptedAds()->queries()[k].format == ads::Format::Interstitial;
  EXPECT_LE(interstitials, 4);
  EXPECT_EQ(w.Pref("MainMenu"), 0);
}

}  // namespace
}  // namespace curb::test
