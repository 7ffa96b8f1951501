#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace curb {

TEST(Log, LinesReachCapturesAndTheFileExactly) {
  auto file = std::filesystem::temp_directory_path() / "curb-log-test.log";
  std::filesystem::remove(file);
  ASSERT_TRUE(Log::OpenFile(file));
  {
    LogCapture capture;
    Log::Info("parking value is3");
    Log::Error("LimitRenderDistance was not attached to a camera!");
    EXPECT_TRUE(capture.Has("parking value is3"));
    EXPECT_EQ(capture.Count("LimitRenderDistance was not attached to a camera!"), 1);
  }
  Log::CloseFile();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "parking value is3\nerror: LimitRenderDistance was not attached to a camera!\n");
}

}  // namespace curb
