/*
 * Checks the sound registry against a silent device that records events: a single registry
 * survives scene loads with its music still playing, and each sound name maps to one voice. The
 * tests load small scenes written by AudioWorld, call Play and Stop, then query the device by
 * channel or count its Play events.
 */
#include <gtest/gtest.h>

#include "app/ComponentCatalogue.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"
#include "state/AudioManager.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// Two entries share the name CoinSound but use different clips, so the recorded events reveal
// which one was chosen.
const char* kRegistryScene = R"({"objects": [
  {"name": "AudioManager", "components": [{"type": "AudioManager", "sounds": [
    {"name": "OverAllSound", "clip": "music", "mixer": "Music", "volume": 0.5, "loop": true},
    {"name": "CoinSound", "clip": "coin"},
    {"name": "CoinSound", "clip": "win"}]}]},
  {"name": "Stuff"}]})";

struct AudioWorld : test::TestWorld {
  AudioWorld() {
    RegisterAllComponents();
    WriteScene("Menu", kRegistryScene);
    WriteScene("Other", R"({"objects": [{"name": "Nothing"}]})");
  }
  NullAudioDevice& device() { return static_cast<NullAudioDevice&>(engine.audio()); }
  int Plays(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : device().events()) n += e.kind == AudioEvent::Kind::Play && e.clip == clip;
    return n;
  }
};

TEST(AudioManager, FirstRegistryWinsAndKeepsPlayingAcrossLoads) {
  AudioWorld w;
  ASSERT_TRUE(w.engine.LoadSceneNow("Menu"));
  AudioManager* first = AudioManager::instance;
  ASSERT_NE(first, nullptr);
  first->Play("OverAllSound");
  // The channel is remembered so that later checks follow this very voice and not a restarted one.
  ChannelId music = first->sounds[0].source;
  w.Frames(10);
  // The same scene again brings a second registry, which removes itself.
  w.engine.LoadScene("Menu");
  // The frames let the requested load happen and the surplus registry go away before anything is
  // counted.
  w.Frames(2);
  EXPECT_EQ(AudioManager::instance, first);
  int registries = 0;
  w.engine.ForEachComponent([&](Component& c) { registries += dynamic_cast<AudioManager*>(&c) != nullptr; });
  EXPECT_EQ(registries, 1);
  EXPECT_TRUE(w.device().IsPlaying(music));
  w.engine.LoadScene("Other");
  w.Frames(2);
  EXPECT_EQ(AudioManager::instance, first);
  EXPECT_TRUE(w.device().IsPlaying(music));
}

TEST(AudioManager, PlayRestartsOneVoiceAndNamesMatchExactlyFirstWins) {
  AudioWorld w;
  ASSERT_TRUE(w.engine.LoadSceneNow("Menu"));
  AudioManager& reg = *AudioManager::instance;
  reg.Play("OverAllSound");
  w.Frames(60);
  ChannelId music = reg.sounds[0].source;
  // Sixty frames move the voice on by about one second, so the restart below has a position to
  // reset.
  EXPECT_NEAR(w.device().Position(music), 1.0, 0.05);
  reg.Play("OverAllSound");
  EXPECT_NEAR(w.device().Position(music), 0.0, 1e-9);  // from the beginning, the same channel
  EXPECT_NEAR(w.device().Gain(music), 0.5f, 1e-6);
  reg.Play("CoinSound");
  EXPECT_EQ(w.Plays("coin"), 1);
  EXPECT_EQ(w.Plays("win"), 0);
  reg.Stop("OverAllSound");
  EXPECT_FALSE(w.device().IsPlaying(music));
  reg.Stop("OverAllSound");  // stopping a stopped sound changes nothing

  LogCapture log;
  reg.Play("coinsound");
  reg.Stop("Nope");
  // One line for each unknown name: "coinsound" differs from "CoinSound" only in case, yet matches
  // nothing.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(w.Plays("coin"), 1);
}

}  // namespace
}  // namespace curb
