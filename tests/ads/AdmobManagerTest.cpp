// The ad service over a scripted ad server: the start-up requests in their order, the
// interstitial show sequence on real time, slot fallbacks, banner cycling with its backoff,
// rewarded ads with their fallback to the rewarded interstitial, and the single-instance rule.

#include <gtest/gtest.h>

#include "ads/AdWorld.h"
#include "platform/scene/GameObject.h"

namespace curb::test {
namespace {

using Strings = std::vector<std::string>;
ads::ScriptedAdSource::Answer Fail() { return {ads::AdError{ads::AdError::kNoFill, "no fill"}}; }

// Each case starts a new service and compares the whole request list, so an extra or misplaced
// request fails too. The third field is the npa extra: "1" unless the preference is stored as 0,
// and "-" for the rewarded interstitial, which sends none. The first case asks for a banner at
// start but gets none, as consent has not been stored.
TEST(AdmobStartup, RequestsInOrderWithUnitsAndExtras) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> prefs;
    bool loadBannerInStart, testAds;
    Strings requests;
  };
  // In test mode the three slots of a format share one unit, so the expected list repeats it; the
  // rewarded interstitial keeps its configured RI0.
  const std::string ti = "interstitial " + std::string(AdmobManager::kTestInterstitialId) + " 1";
  const std::string tr = "rewarded " + std::string(AdmobManager::kTestRewardedId) + " 1";
  const Case cases[] = {
      {"first launch", {}, true, false,
       {"interstitial I0 1", "interstitial I1 1", "interstitial I2 1", "interstitial I2 1", "rewarded R0 1",
        "rewarded R1 1", "rewarded R2 1", "rewarded_interstitial RI0 -"}},
      {"consent given, banner at start", {{"yesprivacy", 1}, {"npa", 0}}, true, false,
       {"interstitial I0 0", "interstitial I1 0", "interstitial I2 0", "banner B0 0", "interstitial I2 0",
        "rewarded R0 0", "rewarded R1 0", "rewarded R2 0", "rewarded_interstitial RI0 -"}},
      {"consent given, no banner at start", {{"yesprivacy", 1}}, false, false,
       {"interstitial I0 1", "interstitial I1 1", "interstitial I2 1", "interstitial I2 1", "rewarded R0 1",
        "rewarded R1 1", "rewarded R2 1", "rewarded_interstitial RI0 -"}},
      {"test ads", {{"yesprivacy", 1}}, true, true,
       {ti, ti, ti, "banner " + std::string(AdmobManager::kTestBannerId) + " 1", ti, tr, tr, tr,
        "rewarded_interstitial RI0 -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the service is shown, the last moment at which these fields can affect the
    // start-up.
    AdWorld w(c.prefs, [&](AdmobManager& a) {
      a.loadBannerInStart = c.loadBannerInStart;
      a.testAds = c.testAds;
    });
    w.Frames(1);
    EXPECT_EQ(w.Requests(), c.requests);
    // The cursors rest on the slot requested last, which later tests build on: interstitial and
    // rewarded at 2, the other two at 0.
    EXPECT_EQ(AdmobManager::intersNo, 2);
    EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 2);
    EXPECT_EQ(AdmobManager::bannerNo, 0);
    EXPECT_EQ(AdmobManager::rewardInterBasedVideoNo, 0);
  }
}

TEST(AdmobStartup, DebugLinesOfTheStartUp) {
  AdWorld w;
  w.Frames(1);
  const Strings expected = {"<color=red>Request: </color> 0", "<color=red>Request: </color> 1",
                            "<color=red>Request: </color> 2", "<color=red>Request: </color> 2",
                            "Request Reward", "<color=red>Rewarded Video Request: </color> 0",
                            "Request Reward", "<color=red>Rewarded Video Request: </color> 1",
                            "Request Reward", "<color=red>Rewarded Video Request: </color> 2"};
  Strings lines = w.ServiceLines();
  // Cuts the log to the compared length and drops whatever follows. The minimum matters when too
  // few lines came: a plain resize would pad with empty strings and blur the failure.
  lines.resize(std::min(lines.size(), expected.size()));
  EXPECT_EQ(lines, expected);  // the answers come at the end of the frame, after these
  EXPECT_EQ(w.log.Count("HandleInterstitialLoaded event received"), 3);  // slot 2's first object was replaced
  EXPECT_EQ(w.log.Count("HandleRewardedAdLoaded event received"), 3);
  EXPECT_NE(w.ads->rewardedInterstitialAd(0), nullptr);
}

// The copy must remove its whole object, not just stay idle, and must leave the first service's
// loaded ads as they were.
TEST(AdmobStartup, ASecondServiceLeavesAtOnceAndRequestsNothing) {
  AdWorld w;
  w.Frames(2);
  const size_t before = w.source->queries().size();
  GameObject* copy = w.engine().CreateObject("AdmobManager2");
  copy->AddComponent<AdmobManager>();
  w.Frames(2);
  EXPECT_EQ(AdmobManager::instance, w.ads);
  EXPECT_EQ(w.engine().Find("/AdmobManager2"), nullptr);
  EXPECT_EQ(w.source->queries().size(), before);
  EXPECT_TRUE(w.ads->interstitial(0)->IsLoaded());
}

// ------------------------------------------------------------------------------------------------
// Interstitials

TEST(AdmobInterstitial, ShowSequenceRunsOnRealTimeWhilePaused) {
  // Follows one show on the clock: nothing at 1.9 s, the ad up by 2.1 s, the panel gone by 3.1 s
  // and the slot requested again by 5.1 s. The time scale is 0 throughout, so a wait on scaled
  // time would hang here.
  AdWorld w;
  w.Frames(2);
  w.source->ClearQueries();
  w.engine().SetTimeScale(0);
  w.ads->ShowInterstitial();
  EXPECT_TRUE(w.log.Has("<color=red>Show: </color> 0"));
  EXPECT_TRUE(w.panel->shown());
  w.Seconds(1.9);
  EXPECT_EQ(w.sdk->core().shown(), nullptr);
  w.Seconds(0.2);
  ASSERT_NE(w.sdk->core().shown(), nullptr) << "the ad is up two real seconds after the call";
  EXPECT_EQ(w.sdk->core().shown()->unitId(), "I0");
  EXPECT_TRUE(w.panel->shown());
  w.Seconds(1.0);
  EXPECT_FALSE(w.panel->shown()) << "the panel goes one second after the ad";
  EXPECT_TRUE(w.source->queries().empty());
  w.Seconds(2.0);
  EXPECT_EQ(w.Requests(), Strings{"interstitial I0 1"});
  // The start-up left the cursor at 2; showing slot 0 moved it there, and the reload used the same
  // slot.
  EXPECT_EQ(AdmobManager::intersNo, 0);
  EXPECT_EQ(w.engine().timeScale(), 0.0f) << "the service leaves the time scale alone";
}

// The search goes from slot 0 upwards and ignores the cursor: with 0 and 2 loaded and the cursor
// at 2, slot 0 is shown. The cursor counts only when nothing is loaded, and then names the slot to
// request.
TEST(AdmobInterstitial, FallsBackThroughTheSlotsOrRequests) {
  struct Case {
    const char* name;
    Strings failing;
    int cursor;            // intersNo when ShowInterstitial is called
    const char* showLine;  // null: nothing shown
    Strings requestsAfter; // within six seconds of the call
  };
  const Case cases[] = {
      {"slots 0 and 2 loaded", {"I1"}, 2, "<color=red>Show: </color> 0", {"interstitial I0 1"}},
      {"only slot 2 loaded", {"I0", "I1"}, 2, "<color=red>Show: </color> 2", {"interstitial I2 1"}},
      {"none loaded, cursor 1", {"I0", "I1", "I2"}, 1, nullptr, {"interstitial I1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdWorld w;
    // Scripted before the first frame runs, in time for the answers to the start-up requests.
    for (const std::string& unit : c.failing) w.source->Script(unit, Fail());
    w.Frames(2);
    w.source->ClearQueries();
    AdmobManager::intersNo = c.cursor;
    w.ads->ShowInterstitial();
    // The ad comes up at about 2 s, its slot is requested again at 5 s and it closes at 7 s. Six
    // seconds therefore falls after the reload but before the close, and the further 1.5 s passes
    // the close.
    w.Seconds(6);
    if (c.showLine) {
      EXPECT_TRUE(w.log.Has(c.showLine));
      EXPECT_TRUE(w.log.Has("HandleInterstitialOpened event received"));
      // Its slot has been loaded anew, and the ad stays up until its own time has passed.
      EXPECT_FALSE(w.log.Has("HandleInterstitialClosed event received"));
      EXPECT_TRUE(w.sdk->core().covering());
    } else {
      EXPECT_FALSE(w.log.Contains("Show: "));
      EXPECT_FALSE(w.panel->shown());
    }
    EXPECT_EQ(w.Requests(), c.requestsAfter);
    w.Seconds(1.5);
    EXPECT_EQ(w.log.Has("HandleInterstitialClosed event received"), c.showLine != nullptr);
  }
}

TEST(AdmobInterstitial, TwoCallsInTheFirstTwoSecondsRunTwoSequencesOnOneSlot) {
  // The second call comes one second in, while the first is still waiting behind the panel, so
  // slot 0 still counts as loaded and is picked again. Each sequence then makes its own reload, by
  // about 5 s and 6 s.
  AdWorld w;
  w.Frames(2);
  w.source->ClearQueries();
  w.ads->ShowInterstitial();
  w.Seconds(1);
  w.ads->ShowInterstitial();
  w.Seconds(8);
  EXPECT_EQ(w.log.Count("<color=red>Show: </color> 0"), 2);
  EXPECT_EQ(w.Requests(), (Strings{"interstitial I0 1", "interstitial I0 1"}));
}

// A failed interstitial neither moves the cursor nor asks again, unlike a failed banner or
// rewarded video.
TEST(AdmobInterstitial, AFailedLoadIsOnlyLogged) {
  AdWorld w;
  w.source->Script("I1", Fail());
  w.Frames(2);
  EXPECT_EQ(w.log.Count("HandleInterstitialFailedToLoad event received with message: "), 1);
  EXPECT_EQ(AdmobManager::intersNo, 2);
  EXPECT_FALSE(w.ads->interstitial(1)->IsLoaded());
}

// ------------------------------------------------------------------------------------------------
// Banners

TEST(AdmobBanner, FailuresCycleTheSlotsWithACappedBackoff) {
  // Every banner unit fails, so the service keeps moving to the next slot with growing waits. No
  // consent is stored, so the start-up has requested no banner and the backoff begins with the
  // call below.
  AdWorld w;
  for (const char* unit : {"B0", "B1", "B2"}) w.source->Script(unit, Fail());
  w.Frames(2);
  w.source->ClearQueries();
  w.ads->RequestBanner();
  // Answers come a frame after each request; retries wait 0, 1, 2, 4 ... seconds.
  std::vector<std::pair<int, std::string>> seen;  // frame of each request
  for (int f = 0; f < 60 * 9; ++f) {
    w.Frames(1);
    // Starting at seen.size() records only requests new since the last pass. The first pass picks
    // up both the request made before the loop and the immediate retry, which is why B0 and B1
    // share frame 0.
    for (size_t k = seen.size(); k < w.source->queries().size(); ++k) seen.push_back({f, w.source->queries()[k].unitId});
  }
  // Guards the indexing below. Nine seconds hold the waits of 0, 1, 2 and 4 s, 7 s together, with
  // room for the answer frames.
  ASSERT_GE(seen.size(), 5u);
  const Strings order = {"B0", "B1", "B2", "B0", "B1"};
  for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(seen[k].second, order[k]) << k;
  EXPECT_EQ(seen[1].first - seen[0].first, 0) << "the first retry goes at once";
  // The extra frame is the time the answer takes, so a one second wait shows as about 61 frames,
  // give or take two.
  EXPECT_NEAR(seen[2].first - seen[1].first, 60 + 1, 2) << "then one second";
  EXPECT_NEAR(seen[3].first - seen[2].first, 120 + 1, 2);
  EXPECT_NEAR(seen[4].first - seen[3].first, 240 + 1, 2);
  // Doubling up to attempt 30 would give a wait of years; the cap holds it at a minute.
  EXPECT_DOUBLE_EQ(AdmobManager::BannerRetryDelay(30), 60.0);
  EXPECT_GE(w.log.Count("HandleFailedToReceiveAd event received with message: "), 5);
}

// The retry after B0's failure puts B1 on screen and the cursor on 1, yet hide, destroy and show
// all address slot 0. B1 therefore stays visible through all three.
TEST(AdmobBanner, SlotZeroFailsSlotOneLoadsAndTheSlotOperationsActOnSlotZero) {
  AdWorld w;
  w.source->Script("B0", Fail());
  w.Frames(2);
  w.ads->RequestBanner();
  w.Frames(3);
  EXPECT_EQ(AdmobManager::bannerNo, 1);
  auto onScreen = w.sdk->core().BannersOnScreen();
  ASSERT_EQ(onScreen.size(), 1u);
  EXPECT_EQ(onScreen[0]->unitId(), "B1");
  EXPECT_TRUE(w.log.Has("HandleAdLoaded event received "));
  w.ads->HideBannerAd();
  EXPECT_TRUE(w.log.Has("Banner Hidden"));
  EXPECT_EQ(w.sdk->core().BannersOnScreen().size(), 1u) << "hiding acts on slot 0's failed view";
  w.ads->DestroyBannerAd();
  w.ads->ShowBannerAd();
  EXPECT_TRUE(w.ads->bannerView(0)->destroyed());
  EXPECT_EQ(w.sdk->core().BannersOnScreen().size(), 1u);
}

TEST(AdmobBanner, RequestFormsSizesPositionsAndUnits) {
  AdWorld w({}, [](AdmobManager& a) {
    a.testAds = true;
    a.bannerAdsize = Leaderboard_728x90;
    a.bannerAdPosition = ads::kTopRight;
  });
  w.Frames(2);
  w.source->ClearQueries();
  w.ads->RequestBanner();
  EXPECT_EQ(w.ads->bannerView(0)->size(), ads::AdSize::Leaderboard());
  EXPECT_EQ(w.ads->bannerView(0)->position(), ads::kTopRight);
  w.ads->RequestBanner(glm::vec2(300.9f, 50.2f), glm::vec2(10.7f, -3.9f));
  const ads::BannerView* custom = w.ads->bannerView(0);
  EXPECT_EQ(custom->unitId(), "B0") << "the custom request names the configured unit in test mode";
  // Fractions are cut off toward zero, not rounded: 300.9 becomes 300, and below -3.9 becomes -3,
  // not -4.
  EXPECT_EQ(custom->size(), (ads::AdSize{300, 50}));
  EXPECT_EQ(custom->x(), 10);
  EXPECT_EQ(custom->y(), -3);
  // The last argument asks for a banner that starts hidden.
  w.ads->RequestBanner(ads::AdSize::MediumRectangle(), ads::kCenter, true);
  EXPECT_TRUE(w.ads->bannerView(0)->hidden());
  EXPECT_EQ(w.Requests(), (Strings{"banner " + std::string(AdmobManager::kTestBannerId) + " 1", "banner B0 1",
                                   "banner " + std::string(AdmobManager::kTestBannerId) + " 1"}));
  AdmobManager::bannerNo = 7;
  w.ads->RequestBanner();
  w.ads->RequestBanner(glm::vec2(1, 1), glm::vec2(0, 0));
  EXPECT_EQ(w.source->queries().size(), 3u) << "a cursor outside 0..2 makes every form do nothing";
}

// ------------------------------------------------------------------------------------------------
// Rewarded

TEST(AdmobRewarded, ShowsTheFirstLoadedVideoAndPaysTheReward) {
  // Slot 0 fails, so the show has to skip to slot 1. That slot is requested twice, once as the ad
  // is shown and once when the reward is earned.
  AdWorld w;
  ads::ScriptedAdSource::Answer watch;
  // The watch time is longer than the display time, so the reward at about 3 s shows that the ad
  // is held until it has been watched.
  watch.watchSeconds = 3;
  watch.displaySeconds = 1;
  w.source->SetFallback(watch);
  w.source->Script("R0", Fail());
  w.Frames(2);
  EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 0) << "slot 0's failure moved the cursor from 2 to 0";
  AdmobManager::rewardOption = "coins";
  w.source->ClearQueries();
  w.ads->ShowRewardBasedVideo();
  EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 1);
  EXPECT_TRUE(w.log.Has("<color=red>Rewarded Video Show: </color> 1"));
  EXPECT_EQ(w.Requests(), Strings{"rewarded R1 1"});
  w.Seconds(2);
  EXPECT_EQ(AdmobManager::rewardOption, "coins") << "not watched long enough yet";
  w.Seconds(1.1);
  EXPECT_EQ(AdmobManager::rewardOption, "");
  EXPECT_TRUE(w.log.Has("Reward"));
  EXPECT_EQ(w.Requests(), (Strings{"rewarded R1 1", "rewarded R1 1"})) << "earning requests slot 1 again";
  EXPECT_TRUE(w.log.Has("HandleRewardedAdClosed event received"));
}

// Auto-close is off, so the ad stays until the test ends it, two seconds into a watch time of
// five.
TEST(AdmobRewarded, ClosingBeforeTheWatchTimeEarnsNothing) {
  AdWorld w;
  ads::ScriptedAdSource::Answer watch;
  watch.watchSeconds = 5;
  w.source->SetFallback(watch);
  w.sdk->SetAutoClose(false);
  w.Frames(2);
  AdmobManager::rewardOption = "coins";
  w.ads->ShowRewardBasedVideo();
  w.Seconds(2);
  auto items = w.sdk->core().Layout({1280, 720});
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items.back().closable);
  // The point lies just inside the close control's corner, and the screen size matches the one
  // given to Layout(), or the rectangle would not fit. The tap counts as handled even though the
  // ad stays.
  EXPECT_TRUE(w.sdk->core().Tap(items.back().closeRect.min + glm::vec2(2), {1280, 720}));
  EXPECT_NE(w.sdk->core().shown(), nullptr) << "the close control waits for the watch time";
  // Closes the ad directly, past the control's wait; the five seconds after it show that no reward
  // arrives late.
  w.sdk->core().CloseShown();
  w.Seconds(5);
  EXPECT_EQ(AdmobManager::rewardOption, "coins");
  EXPECT_FALSE(w.log.Has("Reward"));
}

// Each failure moves the rewarded cursor on by one and wraps, from 2 to 0, 1 and 2 again. With no
// video loaded the show uses the rewarded interstitial, which is neither replaced nor requested
// again after it closes.
TEST(AdmobRewarded, FallsBackToTheRewardedInterstitialWhichStaysInItsSlot) {
  AdWorld w;
  for (const char* unit : {"R0", "R1", "R2"}) w.source->Script(unit, Fail());
  w.Frames(2);
  EXPECT_EQ(AdmobManager::rewardBasedVideoNo, 2) << "three failures bring the cursor round to 2";
  const ads::RewardedInterstitialAd* held = w.ads->rewardedInterstitialAd(0);
  ASSERT_NE(held, nullptr);
  AdmobManager::rewardOption = "coins";
  w.source->ClearQueries();
  w.ads->ShowRewardBasedVideo();
  EXPECT_TRUE(w.log.Has("Rewarded interstitial ad has presented."));
  EXPECT_TRUE(w.log.Has("Rewarded interstitial ad has received a paid event."));
  w.Seconds(6);
  EXPECT_EQ(AdmobManager::rewardOption, "");
  EXPECT_TRUE(w.log.Has("Rewarded interstitial ad has dismissed presentation."));
  EXPECT_EQ(w.ads->rewardedInterstitialAd(0), held);
  EXPECT_TRUE(w.source->queries().empty()) << "no rewarded video is requested again";
  w.ads->ShowRewardedInterstitialAd();
  EXPECT_EQ(w.sdk->core().shown(), held) << "the same ad is presented again";
}

// With RI0 failing too there is nothing to present. The call asks for a rewarded interstitial and
// empties the reward option straight away, so a later ad does not pay this request.
TEST(AdmobRewarded, NothingHeldRequestsARewardedInterstitialAndClearsTheReward) {
  AdWorld w;
  for (const char* unit : {"R0", "R1", "R2", "RI0"}) w.source->Script(unit, Fail());
  w.Frames(2);
  AdmobManager::rewardOption = "coins";
  w.source->ClearQueries();
  w.ads->ShowRewardBasedVideo();
  EXPECT_EQ(w.Requests(), Strings{"rewarded_interstitial RI0 -"});
  EXPECT_EQ(AdmobManager::rewardOption, "");
  EXPECT_EQ(w.ads->rewardedInterstitialAd(0), nullptr) << "a failed rewarded-interstitial load stores nothing";
}

TEST(AdmobRewarded, FailureToPresentMovesTheCursorAndRequestsTheNextSlot) {
  AdWorld w;
  for (const char* unit : {"R0", "R1", "R2"}) w.source->Script(unit, Fail());
  w.Frames(2);
  w.source->ClearQueries();
  // Something else is on screen: the rewarded interstitial cannot present.
  w.ads->ShowInterstitial();
  // Just past the loading panel's two seconds, so the interstitial holds the screen, but before
  // its reload at about 5 s. That keeps the request list below down to the single RI1.
  w.Seconds(2.1);
  ASSERT_NE(w.sdk->core().shown(), nullptr);
  w.ads->ShowRewardedInterstitialAd();
  EXPECT_TRUE(w.log.Has("Rewarded interstitial ad has failed to present."));
  EXPECT_EQ(AdmobManager::rewardInterBasedVideoNo, 1);
  EXPECT_EQ(w.Requests(), Strings{"rewarded_interstitial RI1 -"});
}

TEST(AdmobRewarded, NoNetworkMeansNoShow) {
  AdWorld w;
  w.Frames(2);
  // The network goes only after the start-up ads have loaded, so a rewarded video is ready and is
  // still not shown.
  w.source->reachable = false;
  w.source->ClearQueries();
  w.ads->ShowRewardBasedVideo();
  EXPECT_EQ(w.sdk->core().shown(), nullptr);
  EXPECT_TRUE(w.source->queries().empty());
  EXPECT_FALSE(w.log.Contains("Rewarded Video Show"));
}

TEST(AdmobRewarded, CongratulationPanelsCountRealTime) {
  AdWorld w;
  GameObject* a = w.engine().CreateObject("congrates");
  GameObject* b = w.engine().CreateObject("rewardcongrates");
  a->SetShown(false);
  b->SetShown(false);
  w.ads->congratesPanel = a;
  w.ads->RewardcongratesPanel = b;
  w.Frames(1);
  // At time scale 0 the panels can close only if they count real time. Both appear as their
  // sequences start, before a frame runs; the first is gone by 4.1 s, the second by 6.1 s.
  w.engine().SetTimeScale(0);
  w.ads->StartSequence(w.ads->CongratesPanel());
  w.ads->StartSequence(w.ads->RwardCongratesPanel());
  EXPECT_TRUE(a->shown() && b->shown());
  w.Seconds(4.1);
  EXPECT_FALSE(a->shown());
  EXPECT_TRUE(b->shown());
  w.Seconds(2);
  EXPECT_FALSE(b->shown());
}

TEST(AdmobEvents, AnswersAfterTheServiceIsGoneAreDropped) {
  auto w = std::make_unique<AdWorld>();
  ads::ScriptedAdSource::Answer late;
  // The answers are held back for three pumps, so after the single frame below they are still
  // outstanding when the service is destroyed.
  late.delayPumps = 3;
  w->source->SetFallback(late);
  w->Frames(1);
  w->engine().Destroy(&w->ads->gameObject());
  // From here on w->ads points at a destroyed service, so the checks use only the static instance
  // and the log.
  w->Frames(6);  // the service is gone before the answers to its start-up requests arrive
  EXPECT_EQ(AdmobManager::instance, nullptr);
  EXPECT_FALSE(w->log.Has("HandleInterstitialLoaded event received"));
}

}  // namespace
}  // namespace curb::test
