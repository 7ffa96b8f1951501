/*
 * Runs the OpenAL device through the same interface as the silent one, on OpenAL's null backend,
 * so no sound card is needed. SetUp opens the device and skips the test when even that backend is
 * not available. The tests then watch channel states and the log, where an unexpected line means
 * that a call went wrong.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

// OpenAL reads its driver list once per process, so every test here picks the null backend before
// touching OpenAL.
class OpenAlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the open call below, which is when the choice of driver matters.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string why;
    device = OpenOpenAlDevice(why);
    if (!device) GTEST_SKIP() << "OpenAL cannot open even its null backend: " << why;
    // Drops whatever opening the device logged, so the tests can compare the whole log.
    log.Clear();
  }

  LogCapture log;
  ClipLibrary clips;
  // Declared last so that it is destroyed first, while the clips its channels were created from
  // still exist.
  std::unique_ptr<AudioDevice> device;
};

TEST_F(OpenAlAudioDeviceTest, PlaysRestartsAndStopsEveryClipWithoutError) {
  std::vector<ChannelId> ids;
  for (const AudioClip& clip : clips.clips()) {
    const bool loop = clip.name == "music" || clip.name == "engine";
    ids.push_back(device->CreateChannel(&clip, "sfx", 0.8f, 1.0f, loop));
  }
  // Relies on the library's order, which the next line confirms; a reordered library fails there
  // instead of testing the wrong clip.
  ChannelId music = ids[4];
  ASSERT_EQ(clips.clips()[4].name, "music");
  EXPECT_FALSE(device->IsPlaying(music));
  device->Play(music);
  EXPECT_TRUE(device->IsPlaying(music));
  // Playing a channel that already sounds must restart it, not stop it or fail.
  device->Play(music);
  EXPECT_TRUE(device->IsPlaying(music));
  device->Stop(music);
  EXPECT_FALSE(device->IsPlaying(music));
  device->Stop(music);
  EXPECT_FALSE(device->IsPlaying(music));

  for (ChannelId id : ids) device->Play(id);
  device->SetPitch(ids[5], 2.5f);
  device->SetVolume(ids[0], 0.3f);
  device->SetGroupGain("sfx", 0.5f);
  // Volume times group gain: 0.3 * 0.5 = 0.15.
  EXPECT_FLOAT_EQ(device->Gain(ids[0]), 0.15f);
  device->Update(1.0 / 60);
  for (ChannelId id : ids) device->Stop(id);
  for (ChannelId id : ids) EXPECT_FALSE(device->IsPlaying(id));
  for (ChannelId id : ids) device->DestroyChannel(id);
  // Asking about a destroyed channel is allowed and adds no log line, as the check at the end
  // confirms.
  EXPECT_FALSE(device->IsPlaying(music));
  device->Update(1.0 / 60);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(OpenAlAudioDeviceTest, ChannelsSharingAClipOutliveEachOther) {
  const AudioClip* engine = clips.Find("engine");
  ChannelId a = device->CreateChannel(engine, "car", 1, 1, true);
  ChannelId b = device->CreateChannel(engine, "car", 1, 1.3f, true);
  // Both channels use the same clip, so destroying one must not free what the other still plays.
  device->DestroyChannel(a);
  device->Play(b);  // its buffer must still be there
  EXPECT_TRUE(device->IsPlaying(b));
  // The third channel of this device, hence the number 3 in the expected line.
  ChannelId silent = device->CreateChannel(nullptr, "car", 1, 1, false);
  device->Play(silent);
  EXPECT_FALSE(device->IsPlaying(silent));
  device->Update(1.0 / 60);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"audio: channel 3 in group 'car' has no playable clip; it stays silent"});
}

TEST_F(OpenAlAudioDeviceTest, FactoryOpensTheCardWhenNotHeadless) {
  device.reset();  // one OpenAL device at a time
  // With no opener given, the default one is used, and it still finds the null backend that SetUp
  // chose. A silent fallback would show as a NullAudioDevice.
  auto opened = OpenAudioDevice(false);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(dynamic_cast<NullAudioDevice*>(opened.get()), nullptr);
  EXPECT_FALSE(log.Contains("no sound device"));
}

}  // namespace
}  // namespace curb
