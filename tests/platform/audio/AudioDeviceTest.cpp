/*
 * Checks which device OpenAudioDevice picks. The opener is passed in as a lambda, so neither test
 * depends on the machine's sound hardware.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

TEST(OpenAudioDevice, HeadlessGetsTheNullDeviceWithoutTryingTheCard) {
  LogCapture log;
  bool tried = false;
  auto device = OpenAudioDevice(true, [&](std::string&) {
    tried = true;
    return std::unique_ptr<AudioDevice>();
  });
  EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  EXPECT_FALSE(tried);
  EXPECT_TRUE(log.lines().empty());
}

TEST(OpenAudioDevice, NoSoundCardFallsBackToSilenceWithOneLine) {
  LogCapture log;
  auto device = OpenAudioDevice(false, [](std::string& why) {
    // The opener's reason reappears in brackets in the log line.
    why = "no output on this machine";
    return std::unique_ptr<AudioDevice>();
  });
  ASSERT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  // Comparing the whole list also proves that nothing else was logged.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"audio: no sound device (no output on this machine); playing silently"});
}

}  // namespace
}  // namespace curb
