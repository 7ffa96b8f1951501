#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A link in the log's place (a data folder shared as an archive, pointing at a shell's start-up
// file) is moved aside with one line and a fresh log started: nothing is written through it.
TEST(Log, ALinkInTheLogsPlaceIsMovedAsideAndNeverWrittenThrough) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a second hard link" : "a symbolic link");
    test::TempDir dir;
    const auto file = dir.path() / "curbline.log", elsewhere = dir.path() / "profile";
    std::ofstream(elsewhere) << "export PATH=/usr/bin\n";
    if (hard) {
      std::filesystem::create_hard_link(elsewhere, file);
    } else {
      std::filesystem::create_symlink(elsewhere, file);
    }
    {
      LogCapture capture;
      ASSERT_TRUE(Log::OpenFile(file));
      Log::Info("a line of the game");
      ASSERT_EQ(capture.lines().size(), 2u);
      EXPECT_NE(capture.lines()[0].find(hard ? "has another hard link; moved it to " : "is a symbolic link; moved it to "),
                std::string::npos) << capture.lines()[0];
    }
    Log::CloseFile();
    EXPECT_EQ(ReadAll(elsewhere), "export PATH=/usr/bin\n");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_NE(ReadAll(file).find("a line of the game\n"), std::string::npos);
  }
}

// Lines that come again at once are counted, not repeated, in the file and on stderr alike; a
// receiver in the program still sees each.
TEST(Log, ALineThatRepeatsIsCountedNotWrittenAgain) {
  struct Case {
    std::vector<std::string> lines;  // as logged, warnings
    std::string file;                // as written
  };
  const Case cases[] = {
      {{"a", "a", "a", "b"}, "warning: a\nwarning: a (repeated 2 more times)\nwarning: b\n"},
      {{"a", "a", "b", "a"}, "warning: a\nwarning: a (repeated 1 more time)\nwarning: b\nwarning: a\n"},
      {{"a", "b", "a", "b"}, "warning: a\nwarning: b\nwarning: a\nwarning: b\n"},
      {{"end", "end", "end"}, "warning: end\nwarning: end (repeated 2 more times)\n"},  // counted at the close
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto file = dir.path() / "curbline.log";
    ASSERT_TRUE(Log::OpenFile(file));
    LogCapture capture;
    for (const std::string& line : c.lines) Log::Warning(line);
    EXPECT_EQ(capture.lines().size(), c.lines.size());
    Log::CloseFile();
    EXPECT_EQ(ReadAll(file), c.file);
  }
  // The same text at another level is another line.
  test::TempDir dir;
  ASSERT_TRUE(Log::OpenFile(dir.path() / "curbline.log"));
  Log::Info("same");
  Log::Error("same");
  Log::CloseFile();
  EXPECT_EQ(ReadAll(dir.path() / "curbline.log"), "same\nerror: same\n");
}

// The file is capped: past its limit it becomes curbline.log.1 (replacing an older one, even a link
// in that name, which is replaced and never followed) and a fresh file goes on.
TEST(Log, TheFileRotatesToOneOlderPartAtItsLimit) {
  test::TempDir dir;
  const auto file = dir.path() / "curbline.log", old = dir.path() / "curbline.log.1";
  const auto elsewhere = dir.path() / "elsewhere";
  std::ofstream(elsewhere) << "kept";
  std::filesystem::create_symlink(elsewhere, old);
  Log::SetFileLimit(1000);
  ASSERT_TRUE(Log::OpenFile(file));
  for (int i = 0; i < 500; ++i) Log::Info("line " + std::to_string(i) + " of the run");
  Log::CloseFile();
  Log::SetFileLimit(Log::kMaxFileBytes);
  EXPECT_EQ(ReadAll(elsewhere), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(old));
  EXPECT_LE(std::filesystem::file_size(file), 1000u);
  EXPECT_GE(std::filesystem::file_size(old), 1000u);
  EXPECT_LT(std::filesystem::file_size(old), 1100u);
  const std::string text = ReadAll(old) + ReadAll(file);
  const std::string last = "line 499 of the run\n";
  EXPECT_EQ(ReadAll(file).substr(ReadAll(file).size() - last.size()), last);
  EXPECT_NE(text.find("line 498 of the run\nline 499"), std::string::npos);
}

}  // namespace
}  // namespace curb
