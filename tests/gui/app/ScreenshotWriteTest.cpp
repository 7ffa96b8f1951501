// A screenshot that cannot be written fails the run with the reason: a device that refuses bytes,
// a disk that fills up while the picture goes out (made so by a file-size limit). A cut picture is
// never left behind to pass for a whole one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(ScreenshotWrite, AShotThatCannotBeWrittenFailsTheRunWithTheReason) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  TempDir dir;
  struct Case {
    std::string file;
    const char* limit;   // a shell prefix that fills the disk, or ""
    const char* reason;
  };
  const std::string cut = (dir.path() / "cut.png").string();
  const Case cases[] = {
      {"/dev/full", "", "No space left on device"},
      {cut, "trap '' XFSZ; ulimit -f 40; ", "File too large"},
      {(dir.path() / "no/such/shot.png").string(), "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto err = dir.path() / "stderr.txt", code = dir.path() / "code.txt";
    // The limit holds in the subshell only (the game and the two bytes of its exit code), not for
    // the reader of its stderr.
    const std::string cmd = std::string("( ") + c.limit + CURB_BINARY + " --frames 3 --data-dir " +
                            (dir.path() / "data").string() + " --screenshot " + c.file + " </dev/null >/dev/null; echo $? >" +
                            code.string() + " ) 2>&1 | cat >" + err.string();
    std::system(cmd.c_str());
    std::ifstream codeIn(code), in(err);
    int exitCode = -1;
    codeIn >> exitCode;
    EXPECT_EQ(exitCode, 1);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("error: Render: the screenshot " + c.file + " cannot be written (" + c.reason + ")"),
              std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(cut));
}

}  // namespace
}  // namespace curb::test
