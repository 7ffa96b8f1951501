#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Log, LinesReachCapturesAndTheFileExactly) {
  test::TempDir dir;
  const auto file = dir.path() / "curbline.log";
  ASSERT_TRUE(Log::OpenFile(file));
  {
    LogCapture capture;
    Log::Info("parking value is3");
    Log::Error("LimitRenderDistance was not attached to a camera!");
    Log::Info("<color=red>Show: </color> 0");
    EXPECT_TRUE(capture.Has("parking value is3"));
    EXPECT_EQ(capture.Count("LimitRenderDistance was not attached to a camera!"), 1);
    EXPECT_TRUE(capture.Has("<color=red>Show: </color> 0"));
  }
  Log::CloseFile();
  EXPECT_EQ(ReadAll(file),
            "parking value is3\nerror: LimitRenderDistance was not attached to a camera!\n<color=red>Show: </color> 0\n");
}

// What comes from outside (a setting, a drive file, a scene name, SQLite's own message) cannot forge
// a line or steer a terminal: it is escaped where the log writes, for every receiver alike.
TEST(Log, EveryLineWrittenIsOnePrintableLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, kept", "plain text, kept"},
      {"café ümlaut 日本 🚗", "café ümlaut 日本 🚗"},
      {"a\nwarning: forged", "a\\nwarning: forged"},
      {"cr\rtab\t", "cr\\rtab\\t"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7F"},
      {"bad \xff\xfe utf8 \xc3", "bad \\xFF\\xFE utf8 \\xC3"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"c1 \xc2\x9b" "31m", "c1 \\u009B31m"},
      {"next line \xc2\x85 and \xe2\x80\xa8", "next line \\u0085 and \\u2028"},
      {"backslash \\n stays", "backslash \\n stays"},
  };
  test::TempDir dir;
  const auto file = dir.path() / "curbline.log";
  ASSERT_TRUE(Log::OpenFile(file));
  std::string expectedFile;
  {
    LogCapture capture;
    for (const auto& [raw, shown] : cases) {
      EXPECT_EQ(Log::Printable(raw), shown);
      capture.Clear();
      Log::Warning(raw);
      ASSERT_EQ(capture.lines().size(), 1u);
      EXPECT_EQ(capture.lines()[0], shown);
      expectedFile += "warning: " + shown + "\n";
    }
  }
  Log::CloseFile();
  EXPECT_EQ(ReadAll(file), expectedFile);
}

// The log file is only ever a regular file: a FIFO (whose open would wait for a reader) or a folder
// in its place is refused at once with the reason.
TEST(Log, AFileThatIsNotRegularIsRefusedWithoutWaiting) {
  test::TempDir dir;
  const auto fifo = dir.path() / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {fifo, "No such device or address"},
      {dir.path(), "Is a directory"},
      {"/dev/null", "is not a regular file"},
      {dir.path() / "no" / "folder.log", "No such file or directory"},
  };
  for (const auto& [path, reason] : cases) {
    std::string why;
    EXPECT_FALSE(Log::OpenFile(path, &why)) << path;
    EXPECT_EQ(why, reason) << path;
  }
}

}  // namespace
}  // namespace curb
