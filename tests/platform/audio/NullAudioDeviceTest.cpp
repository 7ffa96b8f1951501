/*
 * Drives the silent device by hand. Time passes only through Update, so the moment a clip ends can
 * be worked out and checked without waiting. The tests look at three things: the state of a
 * channel, the list of recorded events, and the log lines for misuse. Every test has its own
 * device, so its first channel is number 1, as the expected log lines assume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

using Kind = AudioEvent::Kind;

// One second at a low rate keeps the arithmetic plain.
AudioClip OneSecond() { return {"tone", 1000, std::vector<int16_t>(1000, 100)}; }

class NullAudioDeviceTest : public ::testing::Test {
 protected:
  // Declared before the device, so it is destroyed after it; the channels are created from a
  // pointer to this clip.
  AudioClip clip = OneSecond();
  NullAudioDevice device;
  LogCapture log;
};

TEST_F(NullAudioDeviceTest, PlayingAgainRestartsTheOneVoice) {
  ChannelId id = device.CreateChannel(&clip, "sfx", 1, 1, false);
  device.Play(id);
  device.Update(0.6);
  device.Play(id);
  EXPECT_DOUBLE_EQ(device.Position(id), 0.0);
  // 1.2 s have now passed since the first Play, longer than the clip, but only 0.6 s since the
  // restart.
  device.Update(0.6);
  EXPECT_TRUE(device.IsPlaying(id)) << "the restart must have reset the clip's end";
  device.Update(0.5);
  EXPECT_FALSE(device.IsPlaying(id)) << "a second voice would still be sounding";
  // The clip's own end leaves no Stop event; only calls are recorded here.
  const std::vector<AudioEvent> expected = {
      {Kind::Create, id, "tone"}, {Kind::Play, id, "tone"}, {Kind::Play, id, "tone"}};
  EXPECT_EQ(device.events(), expected);
}

TEST_F(NullAudioDeviceTest, StoppingAStoppedChannelIsHarmless) {
  ChannelId id = device.CreateChannel(&clip, "sfx", 1, 1, true);
  device.Stop(id);
  device.Play(id);
  device.Stop(id);
  device.Stop(id);
  EXPECT_FALSE(device.IsPlaying(id));
  device.Play(id);
  EXPECT_TRUE(device.IsPlaying(id));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(NullAudioDeviceTest, NonLoopingChannelEndsWhenItsClipWouldAtItsPitch) {
  struct Case { float pitch; double endsAfter; };
  // The one-second clip lasts 1 / pitch seconds. It is checked 0.02 s before and 0.02 s after that
  // moment, so rounding in the time steps cannot decide the result.
  for (const Case& c : {Case{1, 1.0}, Case{2, 0.5}, Case{0.5, 2.0}}) {
    ChannelId id = device.CreateChannel(&clip, "sfx", 1, c.pitch, false);
    device.Play(id);
    device.Update(c.endsAfter - 0.02);
    EXPECT_TRUE(device.IsPlaying(id)) << "pitch " << c.pitch;
    device.Update(0.04);
    EXPECT_FALSE(device.IsPlaying(id)) << "pitch " << c.pitch;
  }
}

TEST_F(NullAudioDeviceTest, PitchChangedMidwayChangesTheRemainingTime) {
  ChannelId id = device.CreateChannel(&clip, "engine", 1, 1, false);
  device.Play(id);
  device.Update(0.5);
  // Half the clip is left, which at pitch 2 takes 0.25 s. After 0.2 s it still plays, and after
  // 0.26 s it has ended.
  device.SetPitch(id, 2);
  device.Update(0.2);
  EXPECT_TRUE(device.IsPlaying(id));
  device.Update(0.06);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, LoopingChannelPlaysUntilStopped) {
  ChannelId id = device.CreateChannel(&clip, "music", 1, 1.5f, true);
  device.Play(id);
  for (int frame = 0; frame < 600; ++frame) device.Update(1.0 / 60);
  EXPECT_TRUE(device.IsPlaying(id));
  // Ten seconds at pitch 1.5 are fifteen whole rounds of the clip, so the position is back near
  // zero. The tolerance allows for rounding over 600 steps.
  EXPECT_NEAR(device.Position(id), std::fmod(10.0 * 1.5, 1.0), 1e-6);
  device.Stop(id);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, GroupGainScalesEveryChannelOfTheGroupOnly) {
  ChannelId a = device.CreateChannel(&clip, "sfx", 0.5f, 1, false);
  ChannelId b = device.CreateChannel(&clip, "sfx", 1.0f, 1, false);
  ChannelId other = device.CreateChannel(&clip, "music", 0.8f, 1, true);
  device.SetGroupGain("sfx", 0.5f);
  // Created after the group's gain was set and still subject to it: 0.6 * 0.5 = 0.3.
  ChannelId later = device.CreateChannel(&clip, "sfx", 0.6f, 1, false);
  EXPECT_FLOAT_EQ(device.Gain(a), 0.25f);
  EXPECT_FLOAT_EQ(device.Gain(b), 0.5f);
  EXPECT_FLOAT_EQ(device.Gain(later), 0.3f);
  EXPECT_FLOAT_EQ(device.Gain(other), 0.8f);
  device.SetVolume(a, 1.0f);
  // Volume and group gain are kept apart and multiplied when asked for, so raising the group gives
  // the later channel its own 0.6 back.
  device.SetGroupGain("sfx", 1.0f);
  EXPECT_FLOAT_EQ(device.Gain(a), 1.0f);
  EXPECT_FLOAT_EQ(device.Gain(later), 0.6f);
}

TEST_F(NullAudioDeviceTest, OutOfRangeValuesAreClampedAndNotANumberIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The limits hold at creation too: a volume of 3 becomes 1.
  ChannelId id = device.CreateChannel(&clip, "sfx", 3.0f, 1, false);
  EXPECT_FLOAT_EQ(device.Gain(id), 1.0f);
  device.SetVolume(id, -1.0f);
  EXPECT_FLOAT_EQ(device.Gain(id), 0.0f);
  device.SetVolume(id, 0.4f);
  device.SetVolume(id, nan);
  device.SetGroupGain("sfx", nan);
  // Neither refused value left a mark: the volume is still 0.4 and the group's gain still 1.
  EXPECT_FLOAT_EQ(device.Gain(id), 0.4f);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "audio: channel 1: volume is not a number; kept the previous one",
                             "audio: gain of group 'sfx' is not a number; kept the previous one"}));

  device.SetPitch(id, nan);  // keeps 1: the clip still ends after one second
  device.SetPitch(id, -4.0f);
  device.SetPitch(id, 1000.0f);  // clamped to 8
  device.Play(id);
  // At pitch 8 the clip lasts 0.125 s, so it still plays at 0.12 s and has ended at 0.13 s.
  device.Update(0.12);
  EXPECT_TRUE(device.IsPlaying(id));
  device.Update(0.01);
  EXPECT_FALSE(device.IsPlaying(id));
}

TEST_F(NullAudioDeviceTest, ChannelWithoutAClipIsSilentAndSaysSoOnce) {
  AudioClip empty{"blank", 44100, {}};
  struct Case { const AudioClip* clip; std::string line; };
  for (const Case& c : {Case{nullptr, "in group 'sfx' has no playable clip; it stays silent"},
                        Case{&empty, "in group 'sfx' has no playable clip ('blank'); it stays silent"}}) {
    // Makes the count of lines below apply to this case alone.
    log.Clear();
    ChannelId id = device.CreateChannel(c.clip, "sfx", 1, 1, false);
    device.Play(id);
    device.Update(0.1);
    EXPECT_FALSE(device.IsPlaying(id));
    // The Play is still recorded, but with no clip name, even for the clip called "blank".
    EXPECT_EQ(device.events().back(), (AudioEvent{Kind::Play, id, ""}));
    // One line covers both creating and playing the channel, so a silent channel does not fill the
    // log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "audio: channel " + std::to_string(id) + " " + c.line);
  }
}

TEST_F(NullAudioDeviceTest, UnknownOrDestroyedChannelsAreIgnoredWithALogLine) {
  ChannelId id = device.CreateChannel(&clip, "sfx", 1, 1, true);
  device.Play(id);
  device.DestroyChannel(id);
  EXPECT_FALSE(device.IsPlaying(id));
  // The event still carries the clip's name, although the channel is gone.
  EXPECT_EQ(device.events().back(), (AudioEvent{Kind::Destroy, id, "tone"}));
  device.Play(id);
  device.Stop(kNoChannel);
  device.SetPitch(99, 1);
  device.DestroyChannel(id);
  device.Update(1);
  EXPECT_EQ(device.Gain(id), 0.0f);
  // Only the four calls that would change a channel are logged. IsPlaying and Gain answer false
  // and 0 for an unknown channel without a line.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"audio: play on unknown channel 1; ignored",
                                                   "audio: stop on unknown channel 0; ignored",
                                                   "audio: set pitch on unknown channel 99; ignored",
                                                   "audio: destroy on unknown channel 1; ignored"}));
}

}  // namespace
}  // namespace curb
