/*
 * Loads the real gameplay scene into an engine without opening a window and presses its pause
 * button by operation name, checking that the panel appears, time stops and a hidden or unknown
 * button gives false.
 */
#include <gtest/gtest.h>

#include "app/ComponentCatalogue.h"
#include "app/GameWindow.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

// What Escape does in the window: the shown pause button of the real gameplay scene.
TEST(GameWindow, EscapePressesTheShownPauseButtonAndNothingWhenThereIsNone) {
  // The component types are registered before the scene that uses them is loaded.
  RegisterAllComponents();
  TempDir dir;
  Engine engine(EngineConfig{CURB_TEST_ASSETS, dir.path()});
  engine.SetPrefs(PrefsStore::OpenInMemory());
  PhysicsSystem physics(engine);
  ASSERT_TRUE(engine.LoadSceneNow("FreeWorldScene"));
  for (int i = 0; i < 10; ++i) engine.RunFrame(1 / 60.0);
  GameObject* pausePanel = engine.Find("/Canvas/LevelPasuePanel");
  ASSERT_NE(pausePanel, nullptr);
  ASSERT_FALSE(pausePanel->shown());
  EXPECT_TRUE(ClickButtonQuietly(engine, "PauseButton"));
  EXPECT_TRUE(pausePanel->shown());
  EXPECT_EQ(engine.timeScale(), 0.0f);

  // With the button's object hidden the same operation finds nothing to press.
  engine.Find("/Canvas/ControlPanel/Pause")->SetShown(false);
  EXPECT_FALSE(ClickButtonQuietly(engine, "PauseButton"));
  EXPECT_FALSE(ClickButtonQuietly(engine, "NoSuchOperation"));
}

}  // namespace
}  // namespace curb::test
