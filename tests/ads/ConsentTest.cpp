// The consent panel over the real menu scene: shown on the first launch only, the last choice
// stored by Continue, and "npa" reaching ad requests from the next launch on.

#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "menu/MenuWorld.h"
#include "platform/browser/Browser.h"

namespace curb::test {
namespace {

// Full scene path of the panel. The marker test also uses it as the prefix for the paths of the
// panel's children.
constexpr const char* kPanel = "/Canvas/AdsPersonlize";

// Picks one format's requests out of the scripted source's record, in recorded order. A request
// without the extra becomes "-", so a missing value can be told from "0" and "1".
std::vector<std::string> NpaOfRequests(MenuWorld& w, ads::Format format) {
  std::vector<std::string> out;
  for (const ads::AdQuery& q : w.scriptedAds()->queries())
    if (q.format == format) out.push_back(q.npa.value_or("-"));
  return out;
}

// Counts banner requests, not banners on screen, so 0 means none was even asked for.
int Banners(MenuWorld& w) { return int(NpaOfRequests(w, ads::Format::Banner).size()); }

TEST(Consent, OnlyTheLastChoiceCountsAndContinueStoresIt) {
  struct Case {
    const char* name;
    std::vector<std::string> presses;
    int npa;
  };
  // The operations are pressed in order before Continue. With no press at all 0 is stored, and
  // when both choices are pressed the later one decides: 1 then 0 gives 0.
  const Case cases[] = {
      {"continue at once", {}, 0},
      {"non-personalised", {"Manage", "UnPersonalisedadsSet"}, 1},
      {"non-personalised, then personalised", {"Manage", "UnPersonalisedadsSet", "PersonalisedadsSet"}, 0},
      {"personalised, then non-personalised", {"Manage", "PersonalisedadsSet", "UnPersonalisedadsSet"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own first launch, because Continue hides the panel and stores the
    // answer.
    MenuWorld w(FirstLaunch());
    ASSERT_TRUE(w.Shown(kPanel));
    for (const std::string& op : c.presses) ASSERT_TRUE(w.Press(op)) << op;
    EXPECT_EQ(Banners(w), 0) << "no banner before the panel is answered";
    ASSERT_TRUE(w.Press("Continue"));
    EXPECT_FALSE(w.Shown(kPanel));
    // The fallback of -1 keeps a value that was never stored from passing as a stored 0.
    EXPECT_EQ(w.Pref("npa", -1), c.npa);
    EXPECT_EQ(w.Pref("PolicyCheck"), 1);
    EXPECT_EQ(w.Pref("yesprivacy"), 1);
    // The running service read "npa" before the answer: this run's banner asks for non-personalised ads.
    EXPECT_EQ(NpaOfRequests(w, ads::Format::Banner), std::vector<std::string>{"1"});
    w.Frames(2);
    EXPECT_EQ(w.adsSdk().core().BannersOnScreen().size(), 1u) << "a banner shows after the panel";
  }
}

TEST(Consent, TheMarkersFollowThePendingChoice) {
  MenuWorld w(FirstLaunch());
  const std::string bar = std::string(kPanel) + "/Box/SettingBar";
  EXPECT_FALSE(w.Shown(bar));
  ASSERT_TRUE(w.Press("Manage"));
  EXPECT_TRUE(w.Shown(bar));
  ASSERT_TRUE(w.Press("UnPersonalisedadsSet"));
  EXPECT_TRUE(w.Shown(bar + "/NonPersonalised/Button/Unpersonlisedbar"));
  EXPECT_FALSE(w.Shown(bar + "/Personalised/Button/Personlisedbar"));
  EXPECT_TRUE(w.Shown(bar + "/DeclineText"));
  EXPECT_FALSE(w.Shown(bar + "/AcceptText"));
  ASSERT_TRUE(w.Press("PersonalisedadsSet"));
  EXPECT_TRUE(w.Shown(bar + "/Personalised/Button/Personlisedbar"));
  EXPECT_TRUE(w.Shown(bar + "/AcceptText"));
  // Manage is a toggle: the first press opened the bar and this one closes it, with a choice still
  // pending.
  ASSERT_TRUE(w.Press("Manage"));
  EXPECT_FALSE(w.Shown(bar));
}

// One world lives through two launches, so the choice stored in the first run is what the second
// run's service reads at start-up.
TEST(Consent, TheChoiceReachesRequestsFromTheNextLaunchOn) {
  MenuWorld w(FirstLaunch());
  w.Frames(2);
  for (const std::string& npa : NpaOfRequests(w, ads::Format::Interstitial)) EXPECT_EQ(npa, "1");
  ASSERT_TRUE(w.Press("Manage"));
  ASSERT_TRUE(w.Press("PersonalisedadsSet"));
  ASSERT_TRUE(w.Press("Continue"));
  w.Frames(2);
  for (const std::string& npa : NpaOfRequests(w, ads::Format::Rewarded)) EXPECT_EQ(npa, "1");

  w.Relaunch();
  EXPECT_FALSE(w.Shown(kPanel)) << "answered: hidden at once";
  // Exactly one entry is expected although the first run asked for a banner too, so the record
  // must hold the new launch's requests only.
  EXPECT_EQ(NpaOfRequests(w, ads::Format::Banner), std::vector<std::string>{"0"})
      << "the service's start-up asks for the banner itself now";
  const auto inters = NpaOfRequests(w, ads::Format::Interstitial);
  // Four matches the I0, I1, I2, I2 sequence that the start-up test in HttpAdSourceTest.cpp spells
  // out.
  EXPECT_EQ(inters.size(), 4u);
  for (const std::string& npa : inters) EXPECT_EQ(npa, "0");
  // This format is requested without the extra, hence "-" even after a stored answer.
  EXPECT_EQ(NpaOfRequests(w, ads::Format::RewardedInterstitial), std::vector<std::string>{"-"});
}

TEST(Consent, APlayerWhoNeverContinuesGetsNoBanner) {
  MenuWorld w(FirstLaunch());
  w.Frames(600);
  EXPECT_EQ(Banners(w), 0);
  // Interstitial requests prove that the ad service was running, so the missing banner is down to
  // the unanswered panel.
  EXPECT_FALSE(NpaOfRequests(w, ads::Format::Interstitial).empty());
  w.Relaunch();
  EXPECT_TRUE(w.Shown(kPanel)) << "unanswered: shown again";
  EXPECT_EQ(Banners(w), 0);
}

TEST(Consent, ThePrivacyPolicyOpensInTheBrowserAndTheSettingWins) {
  struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> settings;
    std::string opened;
  };
  // A usable setting replaces the scene's address, and its scheme comes out in lower case. A
  // setting with a scheme other than a web one falls back to the scene's address.
  const Case cases[] = {
      {"scene address", {}, "https://curbline.example.com/privacy"},
      {"setting", {{"privacy-url", "https://studio.example.org/policy"}}, "https://studio.example.org/policy"},
      {"upper-case scheme", {{"privacy-url", "HTTPS://studio.example.org/policy"}}, "https://studio.example.org/policy"},
      {"unusable setting", {{"privacy-url", "javascript:alert(1)"}}, "https://curbline.example.com/privacy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuWorldOptions options;
    options.settings = c.settings;
    MenuWorld w(FirstLaunch(options));
    ASSERT_TRUE(w.Press("OnClickPrivacyPolicy"));
    // The cast is to a reference, so it throws if the engine holds another kind of browser. The
    // comparison also proves that the page was opened exactly once.
    EXPECT_EQ(dynamic_cast<RecordingBrowser&>(w.engine().browser()).opened(), std::vector<std::string>{c.opened});
    EXPECT_TRUE(w.Shown(kPanel)) << "reading the policy does not answer the panel";
  }
}

}  // namespace
}  // namespace curb::test
