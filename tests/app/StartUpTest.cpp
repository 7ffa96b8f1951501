// What a start-up pays for once: the built-in clips are synthesised by one library that every sound
// player shares, and the physics world made with the system serves the first scene.
#include <gtest/gtest.h>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/vehicle/EngineSound.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

TEST(StartUp, MakesTheClipsAndThePhysicsWorldOnce) {
  test::GameWorld w;
  ASSERT_NE(w.runtime->engineSound(), nullptr);  // the program's engine note is part of the game
  const physics::PhysicsWorld* made = &w.physics->world();
  ASSERT_TRUE(w.Load("MainMenuScene"));
  EXPECT_EQ(&w.physics->world(), made) << "the first scene load threw away the start-up world";
  w.Frames(5);
  // A level after a scene that used the world gets a fresh one, so a replay repeats exactly.
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  const physics::PhysicsWorld* level = &w.physics->world();
  EXPECT_NE(level, made);
  w.Frames(30);
  // The menu's sounds and the car's engine hum were both asked for, from one library.
  auto played = [&](const std::string& clip) {
    for (const AudioEvent& e : w.audio->events())
      if (e.kind == AudioEvent::Kind::Play && e.clip == clip) return true;
    return false;
  };
  EXPECT_TRUE(played("engine"));
  EXPECT_TRUE(played("music"));
  EXPECT_EQ(ClipLibrary::Built(), 1);
}

}  // namespace
}  // namespace curb
