/*
 * Exercises a folder of plain files on a real temporary directory, comparing what the folder
 * reports with what is on disk. Names are checked before a file is touched, writes replace a file
 * whole, and links are neither read nor written through. The sweep removes files by age, with the
 * current time passed in by the caller, so the tests can choose exact ages or a moment far in the
 * future. Failures come back as an empty or false result with the reason in a string.
 */
#include "platform/file/FileFolder.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace curb {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FileFolder, NamesThatCouldLeaveTheFolderAreRefused) {
  struct Case {
    std::string name;
    bool plain;
  };
  // The explicit length keeps the nul byte inside the string; without it the name would end at "a"
  // and pass as plain. The last name is 256 bytes, one over the limit.
  const Case cases[] = {{"promo_3.png", true}, {"._0.png", true}, {"a b_0", true}, {"", false}, {".", false},
                        {"..", false}, {"../x_0.png", false}, {"a/b_0.png", false}, {"a\\b_0.png", false},
                        {"x..y_0.png", false}, {std::string("a\nb"), false}, {std::string("a\0b", 3), false},
                        {"a\x7f", false}, {std::string(256, 'a'), false}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
  test::TempDir dir;
  FileFolder folder(dir.path() / "cache");
  std::string why;
  EXPECT_FALSE(folder.Write("../escape", "x", &why));
  EXPECT_FALSE(fs::exists(dir.path() / "escape"));
  // This path leads back into the folder itself, yet it is refused: the name is judged, not the
  // place it ends up.
  EXPECT_FALSE(folder.Read("../cache/x", 10, &why));
  EXPECT_FALSE(folder.Remove("..", &why));
}

TEST(FileFolder, WritesReadsAndRemovesPlainFiles) {
  test::TempDir dir;
  FileFolder folder(dir.path() / "cache");
  std::string why;
  EXPECT_FALSE(folder.HasFile("a_1.png"));
  ASSERT_TRUE(folder.List(&why)) << why;  // a folder not made yet lists empty
  ASSERT_TRUE(folder.Write("a_1.png", "bytes", &why)) << why;
  EXPECT_TRUE(folder.HasFile("a_1.png"));
  EXPECT_EQ(folder.Read("a_1.png", 100, &why).value_or("?"), "bytes");
  // A file over the limit is refused, not cut short: five bytes against a limit of 3 give no data
  // at all.
  EXPECT_FALSE(folder.Read("a_1.png", 3, &why));
  EXPECT_NE(why.find("larger than 3"), std::string::npos);
  ASSERT_TRUE(folder.Write("a_1.png", "new", &why));
  EXPECT_EQ(folder.Read("a_1.png", 100, &why).value_or("?"), "new");
  // Nothing may remain under the temporary name once the new bytes are in place.
  EXPECT_FALSE(fs::exists(dir.path() / "cache" / "a_1.png.part"));
  ASSERT_TRUE(folder.Remove("a_1.png", &why));
  EXPECT_FALSE(folder.HasFile("a_1.png"));
  EXPECT_TRUE(folder.Remove("a_1.png", &why));  // already gone is fine
}

TEST(FileFolder, LinksAreNeverFollowedReadOrSwept) {
  test::TempDir dir;
  const fs::path outside = dir.path() / "saved.txt";
  { std::ofstream(outside) << "progress"; }
  fs::create_directories(dir.path() / "cache" / "sub");
  { std::ofstream(dir.path() / "cache" / "sub" / "old_0.png") << "x"; }
  fs::create_symlink(outside, dir.path() / "cache" / "link_0.png");
  FileFolder folder(dir.path() / "cache");
  std::string why;
  EXPECT_FALSE(folder.HasFile("link_0.png"));
  EXPECT_FALSE(folder.Read("link_0.png", 100, &why));
  // Writing replaces the link itself; the file it pointed at keeps its bytes.
  ASSERT_TRUE(folder.Write("link_0.png", "banner", &why)) << why;
  EXPECT_EQ(folder.Read("link_0.png", 100, &why).value_or("?"), "banner");
  std::ifstream in(outside);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "progress");
  // The write above left an ordinary file under this name, so the link has to be made again for
  // the checks that follow.
  fs::remove(dir.path() / "cache" / "link_0.png");
  fs::create_symlink(outside, dir.path() / "cache" / "link_0.png");
  // Setting a time through the link would change the file outside the folder.
  EXPECT_EQ(folder.SetLastWriteTime("link_0.png", FileTime::clock::now(), &why), FileFolder::Result::Refused);
  // An old sweep: the link, the folder and the file inside it all stay; so does the target.
  fs::last_write_time(dir.path() / "cache" / "sub" / "old_0.png", FileTime::clock::now() - 400h * 24);
  // The link was made moments ago, so the clock is moved 1000 days ahead. Against a limit of 720
  // hours, or 30 days, the link is old enough to go and stays because it is a link, not because it
  // is young.
  auto swept = folder.Sweep(FileTime::clock::now() + 1000h * 24, 720h, &why);
  ASSERT_TRUE(swept) << why;
  EXPECT_EQ(*swept, 0);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "cache" / "link_0.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "sub" / "old_0.png"));
}

TEST(FileFolder, AFolderThatIsALinkIsNotUsed) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "elsewhere");
  { std::ofstream(dir.path() / "elsewhere" / "keep_0.png") << "x"; }
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "cache");
  FileFolder folder(dir.path() / "cache");
  std::string why;
  // Unlike a folder that does not exist yet, which lists as empty, a linked one is an error.
  EXPECT_FALSE(folder.List(&why));
  // At 10000 hours ahead the file behind the link is far past the limit, so a sweep that followed
  // the link would delete it.
  EXPECT_FALSE(folder.Sweep(FileTime::clock::now() + 10000h, 720h, &why));
  EXPECT_FALSE(folder.Write("a_0.png", "x", &why));
  EXPECT_FALSE(folder.HasFile("keep_0.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "keep_0.png"));
}

TEST(FileFolder, SweepDeletesFilesAtThirtyDaysAndKeepsYoungerOnes) {
  test::TempDir dir;
  FileFolder folder(dir.path() / "cache");
  std::string why;
  // One reading of the clock serves both the file times and the sweep. A second reading would make
  // the files slightly older and blur the cases that sit on the limit.
  const FileTime now = FileTime::clock::now();
  const auto month = std::chrono::seconds(2592000);
  struct Case {
    const char* name;
    FileTime written;
    bool kept;
  };
  // The limit itself counts as old: an age of exactly 2592000 seconds is removed, 2591999 is kept.
  const Case cases[] = {{"exact_0.png", now - month, false},
                        {"older_0.png", now - month - 1h, false},
                        {"second_0.png", now - month + 1s, true},
                        {"fresh_0.png", now, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(folder.Write(c.name, "x", &why));
    // The time is set after the write, since writing stamps the file with the present.
    ASSERT_EQ(folder.SetLastWriteTime(c.name, c.written, &why), FileFolder::Result::Ok) << why;
  }
  auto removed = folder.Sweep(now, month, &why);
  ASSERT_TRUE(removed) << why;
  EXPECT_EQ(*removed, 2);
  for (const Case& c : cases) EXPECT_EQ(folder.HasFile(c.name), c.kept) << c.name;
}

// A name of 251 to 255 bytes is a usable name; the file written aside while it is replaced must fit
// the file system's limit too.
TEST(FileFolder, NamesUpToTheLimitAreWrittenWholeAndReplaced) {
  test::TempDir dir;
  FileFolder folder(dir.path() / "cache");
  // A five-character ending such as .part still fits 255 bytes after a name of 250, but not after
  // one of 251, so the lengths sit on both sides of that edge.
  for (size_t length : {250u, 251u, 254u, 255u}) {
    // The ending is six characters long, so the whole name has exactly the wanted length.
    const std::string name = std::string(length - 6, 'n') + "_0.png";
    std::string why;
    ASSERT_TRUE(folder.Write(name, "first", &why)) << length << ": " << why;
    // The second write covers replacing an existing file, not just creating one.
    ASSERT_TRUE(folder.Write(name, "second", &why)) << length << ": " << why;
    EXPECT_EQ(folder.Read(name, 100, &why).value_or("?"), "second") << length;
  }
  std::string why;
  auto files = folder.List(&why);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->size(), 4u) << "nothing is left aside";
}

// Files the other operations refuse by name never stop the sweep: they age out like any other, and so
// does every file listed after them.
TEST(FileFolder, TheSweepGoesOnPastNamesTheFolderWouldNotWrite) {
  test::TempDir dir;
  const fs::path cache = dir.path() / "cache";
  FileFolder folder(cache);
  std::string why;
  const FileTime now = FileTime::clock::now();
  const auto month = std::chrono::seconds(2592000);
  fs::create_directories(cache);
  const std::string odd[] = {"a..b_0.png", std::string("tab	here_0.png"), "z_old_0.png"};
  // The files are made directly on disk because the folder's own write would refuse the odd names.
  for (const std::string& name : odd) {
    { std::ofstream(cache / name) << "x"; }
    fs::last_write_time(cache / name, now - month - 1h);
  }
  // A sub-folder is never entered.
  fs::create_directories(cache / "sub");
  { std::ofstream(cache / "sub" / "inner") << "x"; }
  auto removed = folder.Sweep(now, month, &why);
  ASSERT_TRUE(removed) << why;
  // The odd names count as removed like the ordinary one, and the reason checked below stays empty
  // because passing them is no error.
  EXPECT_EQ(*removed, 3);
  for (const std::string& name : odd) EXPECT_FALSE(fs::exists(cache / name)) << name;
  EXPECT_TRUE(fs::exists(cache / "sub" / "inner"));
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace curb
