/*
 * Checks first the plain functions that turn revs into pitch and throttle into volume, then the
 * sound that follows a driven car. The second test steps a whole world frame by frame and reads
 * play state, clip position and gain back from the null audio device. Its stages share one car and
 * build on each other: idle, full throttle, group gain, pause, hiding.
 */
#include <gtest/gtest.h>

#include "platform/audio/NullAudioDevice.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(EngineSound, PitchRisesWithTheRevsAndVolumeWithTheThrottle) {
  EXPECT_FLOAT_EQ(EnginePitch(800), 0.7f);
  EXPECT_FLOAT_EQ(EnginePitch(6500), 2.0f);
  // Pitch stops rising at the top: 20000 revs give the same 2.0 as 6500.
  EXPECT_FLOAT_EQ(EnginePitch(20000), 2.0f);
  EXPECT_LT(EnginePitch(2000), EnginePitch(4000));
  EXPECT_LT(EngineVolume(0), EngineVolume(1));
  // Volume goes by the size of the throttle, so full reverse is as loud as full forward.
  EXPECT_FLOAT_EQ(EngineVolume(-1), EngineVolume(1));
}

TEST(EngineSound, FollowsThePlayerCarsRevsInTheEffectsGroupAndStopsWhenPaused) {
  TestWorld w([](RuntimeConfig& c) { c.physics = c.engineSound = true; });
  NullAudioDevice* audio = w.runtime->nullAudio();
  EngineSound& sound = *w.runtime->engineSound();
  GameObject* ground = w.engine.CreateObject("Ground");
  ground->SetPosition({0, -0.5f, 0});
  ground->transform().localScale = {200, 1, 200};  // the body takes its size when the collider is added
  ground->AddComponent<BoxCollider>();
  GameObject* car = w.engine.CreateObject("Car");
  car->SetPosition({0, 1, 0});
  car->AddComponent<RigidBody>();
  auto* vc = car->AddComponent<VehicleController>();
  w.Frames(30);
  ASSERT_NE(sound.channel(), kNoChannel);
  EXPECT_TRUE(audio->IsPlaying(sound.channel()));

  // The clip advances at the pitch the revs ask for.
  auto pitchNow = [&] {
    // Clip seconds played in one frame, divided by the frame's 1/60 s, give the playback rate.
    // Each call moves the world on by a frame.
    double before = audio->Position(sound.channel());
    w.Frames(1);
    return (audio->Position(sound.channel()) - before) / (1 / 60.0);
  };
  const double idle = pitchNow();
  EXPECT_NEAR(idle, EnginePitch(vc->engineRpm()), 0.05);
  vc->throttleInput = 1;
  w.Frames(120);
  const double revving = pitchNow();
  EXPECT_GT(vc->engineRpm(), 2000);
  EXPECT_NEAR(revving, EnginePitch(vc->engineRpm()), 0.05);
  EXPECT_GT(revving, idle + 0.3);

  // No frame runs between the two readings, so only the group gain can change the result.
  const float loud = audio->Gain(sound.channel());
  audio->SetGroupGain("Effects", 0.5f);  // the mixer group's gain is shared
  EXPECT_NEAR(audio->Gain(sound.channel()), loud * 0.5f, 1e-5);

  w.engine.SetTimeScale(0);
  w.Frames(1);
  EXPECT_FALSE(audio->IsPlaying(sound.channel()));
  w.engine.SetTimeScale(1);
  w.Frames(1);
  EXPECT_TRUE(audio->IsPlaying(sound.channel()));
  car->SetShown(false);
  w.Frames(1);
  EXPECT_FALSE(audio->IsPlaying(sound.channel()));
}

}  // namespace
}  // namespace curb::test
