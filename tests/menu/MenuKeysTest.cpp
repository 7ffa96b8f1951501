// The keyboard in the menu: Tab and the arrows visit the menu's own buttons first, row by row from
// the top and left to right in a row, and the promotion banners last; the consent question of a first
// launch, floating over the menu, is answered first; Escape over a full-screen ad closes the ad only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiWidgets.h"
#include "platform/window/InputState.h"
#include "support/GameWorld.h"
#include "support/KeyboardPlayer.h"
#include "MenuWorld.h"

namespace curb {
namespace {

using test::GameWorld;
using test::KeyboardPlayer;

TEST(FocusOrder, TheMainMenuIsReadTopToBottomAndTheBannersComeLast) {
  GameWorld w;
  ASSERT_TRUE(w.Load("MainMenuScene", {{"PolicyCheck", 1}}));  // consent answered before: the menu alone
  KeyboardPlayer p(w);
  p.Frames(2);
  p.Tap(RawKey::Tab);  // the first key shows where the focus is
  struct Visit {
    std::string path;
    UiRect rect;
  };
  std::vector<Visit> visits;
  for (int i = 0; i < 30 && p.focused(); ++i) {
    const std::string path = p.focused()->gameObject().path();
    if (!visits.empty() && path == visits.front().path) break;  // round once
    for (const UiNode& n : p.ui.nodes())
      if (n.element == p.focused()) visits.push_back({path, n.rect});
    p.Tap(RawKey::Tab);
  }
  std::string order;
  for (const Visit& v : visits) order += v.path + "\n";
  SCOPED_TRACE(order);
  ASSERT_GE(visits.size(), 4u);
  auto banner = [](const Visit& v) { return v.path.find("PromoBanner") != std::string::npos; };
  const size_t own = visits.size() - 2;
  EXPECT_TRUE(banner(visits[own]) && banner(visits[own + 1])) << "the two banners are visited last";
  bool options = false;
  for (size_t i = 0; i < own; ++i) {
    EXPECT_FALSE(banner(visits[i]));
    options = options || visits[i].path == "/Canvas/MainMenuPanel/Options";
    if (i == 0) continue;
    const UiRect& a = visits[i - 1].rect;
    const UiRect& b = visits[i].rect;
    const bool sameRow = b.min.y <= a.min.y + a.size.y * 0.5f;
    EXPECT_TRUE(sameRow ? b.min.x > a.min.x : b.min.y > a.min.y) << visits[i - 1].path << " then " << visits[i].path;
  }
  EXPECT_TRUE(options) << "Options is reached before the banners";
  EXPECT_EQ(visits.front().path, "/Canvas/MainMenuPanel/Start");
  // Shift+Tab from the first goes round to the last banner.
  p.Tap(RawKey::Tab);
  while (p.focused()->gameObject().path() != visits.front().path) p.Tap(RawKey::Tab);
  p.keys.keysDown[size_t(RawKey::LeftShift)] = true;
  p.Tap(RawKey::Tab);
  EXPECT_EQ(p.focused()->gameObject().path(), visits.back().path);
}

// The consent question of a first launch holds the keys: Tab goes round its own buttons only and Enter
// presses nothing of the menu beneath.
TEST(FocusOrder, TheConsentQuestionOverTheMenuIsAnsweredFirst) {
  GameWorld w;
  ASSERT_TRUE(w.Load("MainMenuScene"));  // a first launch
  KeyboardPlayer p(w);
  p.Frames(2);
  ASSERT_TRUE(w.Shown("/Canvas/AdsPersonlize"));
  std::vector<std::string> order;
  p.Tap(RawKey::Tab);
  for (int i = 0; i < 4; ++i, p.Tap(RawKey::Tab)) order.push_back(p.focused()->gameObject().path());
  EXPECT_EQ(order, (std::vector<std::string>{"/Canvas/AdsPersonlize/Box/Manage", "/Canvas/AdsPersonlize/Box/Privacy",
                                             "/Canvas/AdsPersonlize/Box/Continue", "/Canvas/AdsPersonlize/Box/Manage"}));
  for (RawKey k : {RawKey::Right, RawKey::Down, RawKey::Left, RawKey::Up, RawKey::Tab}) {
    p.Tap(k);
    EXPECT_EQ(p.focused()->gameObject().path().rfind("/Canvas/AdsPersonlize/", 0), 0u) << p.focused()->gameObject().path();
  }
  ASSERT_TRUE(p.FocusOn("/Canvas/AdsPersonlize/Box/Privacy"));
  p.Tap(RawKey::Enter);
  EXPECT_TRUE(w.Shown("/Canvas/AdsPersonlize"));
  EXPECT_TRUE(w.Shown("/Canvas/MainMenuPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/CarSelectionPanel"));
  EXPECT_TRUE(w.Drawn("/Canvas/MainMenuPanel/Start")) << "the menu shows, dimmed, beneath the question";
  ASSERT_TRUE(p.FocusOn("/Canvas/AdsPersonlize/Box/Continue"));
  p.Tap(RawKey::Enter);
  EXPECT_FALSE(w.Shown("/Canvas/AdsPersonlize"));
  EXPECT_EQ(w.Pref("PolicyCheck"), 1);
}

TEST(MenuKeys, EscapeOverAFullScreenAdClosesTheAdAndNothingElse) {
  test::MenuWorld m;
  m.engine().prefs().SetInt("PolicyCheck", 1);
  m.Relaunch();
  KeyboardPlayer p(m.engine(), [&] { m.Frames(1); });
  p.Frames(5);
  p.Tap(RawKey::Tab);
  ASSERT_EQ(p.focused()->gameObject().path(), "/Canvas/MainMenuPanel/Start");
  p.Tap(RawKey::Enter);  // the garage, with an interstitial over it soon after
  for (int i = 0; i < 300 && !m.adsSdk().core().covering(); ++i) p.Frames(1);
  ASSERT_TRUE(m.adsSdk().core().covering());
  p.Tap(RawKey::Escape);
  EXPECT_FALSE(m.adsSdk().core().covering());
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/CarSelectionPanel");
  p.Tap(RawKey::Escape);  // and the next one goes back
  EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/MainMenuPanel");
}

}  // namespace
}  // namespace curb
