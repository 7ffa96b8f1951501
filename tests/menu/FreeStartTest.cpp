// The free-drive panel offers every start of the gameplay scene's free-drive list: each button saves
// its start and the car appears there, not at another start.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/GameManager.h"
#include "menu/MenuWorld.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

using test::MenuWorld;

// The panel's buttons, counted from the menu scene alone.
int StartButtons(MenuWorld& w) {
  int n = 0;
  while (w.ButtonFor("FreeLevels", n)) ++n;
  return n;
}

void OpenFreeDrivePanel(MenuWorld& w) {
  ASSERT_TRUE(w.Press("Continue"));  // the consent panel of the first launch
  ASSERT_TRUE(w.Press("StartBTN"));
  ASSERT_TRUE(w.Press("CarS"));
  ASSERT_TRUE(w.Press("ModeSelection", 2));
  w.Frames(1);
  ASSERT_TRUE(w.Shown("/Canvas/FreeDrivePanel"));
}

class FreeStart : public ::testing::TestWithParam<int> {};

TEST_P(FreeStart, TheButtonPutsTheCarAtItsStart) {
  const int start = GetParam();
  MenuWorld w(test::FirstLaunch());
  OpenFreeDrivePanel(w);
  const int buttons = StartButtons(w);
  ASSERT_GT(buttons, start);
  for (int n = 0; n < buttons; ++n) EXPECT_NE(w.ButtonFor("FreeLevels", n)->label, "") << n;
  ASSERT_TRUE(w.Press("FreeLevels", start));
  ASSERT_TRUE(w.FramesUntilScene("FreeWorldScene"));
  w.Frames(30);
  EXPECT_EQ(w.Pref("FreeLevels", -1), start);
  GameManager* gm = GameManager::GM;
  ASSERT_NE(gm, nullptr);
  // One button per start of the list, no more, no fewer.
  EXPECT_EQ(static_cast<size_t>(buttons), gm->FreeModePosition.size());
  ASSERT_NE(VehicleController::current, nullptr);
  const glm::vec3 car = VehicleController::current->gameObject().position();
  for (size_t n = 0; n < gm->FreeModePosition.size(); ++n) {
    const glm::vec3 at = gm->FreeModePosition[n]->position();
    const float d = glm::distance(glm::vec2(car.x, car.z), glm::vec2(at.x, at.z));
    if (static_cast<int>(n) == start) EXPECT_LT(d, 3.0f) << "start " << n;
    else EXPECT_GT(d, 50.0f) << "start " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, FreeStart, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "Start" + std::to_string(info.param); });

}  // namespace
}  // namespace curb
