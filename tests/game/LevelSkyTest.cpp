// A level with a sky of its own is played under it; the others under their mode's.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/LevelSky.h"
#include "platform/scene/GameObject.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

TEST(LevelSky, TheLevelSwitchPutsUpTheLevelsOwnSky) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 17}}));
  w.Frames(1);
  const GameObject* level = w.Find("/Modes/StuntMode/StuntLevel17");
  ASSERT_NE(level, nullptr);
  const LevelSky* own = level->GetComponent<LevelSky>();
  ASSERT_NE(own, nullptr) << "the last setting's courses have a sky of their own";
  const SkyMaterial& shown = w.engine.renderSettings().sky;
  EXPECT_EQ(shown.name, own->sky.name);
  EXPECT_NE(shown.name, w.gm().MySkyBox_2.name);
  EXPECT_EQ(shown.top, own->sky.top);
  EXPECT_FLOAT_EQ(shown.ambient, own->sky.ambient);
  // Without a level, or on one without a sky, the mode's sky stays.
  EXPECT_EQ(&LevelSky::For(nullptr, w.gm().MySkyBox_2), &w.gm().MySkyBox_2);
  EXPECT_EQ(&LevelSky::For(w.Find("/Modes/StuntMode/StuntLevel0"), w.gm().MySkyBox_2), &w.gm().MySkyBox_2);
}

}  // namespace
}  // namespace curb
