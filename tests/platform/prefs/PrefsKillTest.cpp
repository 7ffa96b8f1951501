#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempFolder.h"

namespace curb {
namespace {

constexpr int kBurst = 1000000;  // far more than get written before the kill
constexpr int kKillAfter = 300;  // reported writes before the parent kills the child

// The child writes "burst/i" = i and "count" = i, and reports i through the pipe after
// SetInt("count") has returned. It never returns into the test runner.
[[noreturn]] void WriteBurst(const std::filesystem::path& dir, int reportFd) {
  Log::SetStderr(false);
  auto store = PrefsStore::Open(dir);
  for (int i = 0; i < kBurst; ++i) {
    store->SetInt("burst/" + std::to_string(i), i);
    store->SetInt("count", i);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
  }
  _exit(0);
}

std::string QuickCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

TEST(PrefsStore, EveryReturnedWriteSurvivesAKilledProcess) {
  TempFolder dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    WriteBurst(dir.path(), fds[1]);
  }
  close(fds[1]);

  std::vector<int> reported;
  int i = 0;
  while (reported.size() < kKillAfter && read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Reports written before the kill are still in the pipe.
  while (read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << status;
  ASSERT_GE(reported.size(), static_cast<size_t>(kKillAfter));

  EXPECT_EQ(QuickCheck(dir.path() / "prefs.sqlite3"), "ok");
  LogCapture log;
  auto store = PrefsStore::Open(dir.path());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(store->persistent());
  for (int n : reported) ASSERT_EQ(store->GetInt("burst/" + std::to_string(n), -1), n);
  // The child may have saved one more "count" after its last report reached the pipe.
  EXPECT_GE(store->GetInt("count", -1), reported.back());
  EXPECT_LE(store->GetInt("count", -1), reported.back() + 1);
}

}  // namespace
}  // namespace curb
