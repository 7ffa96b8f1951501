// Another program holding the store's write lock: writes never wait for it, nothing is lost, and the
// pending values reach the file when the lock goes, counted row by row from outside.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempFolder.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

namespace fs = std::filesystem;
constexpr int kWrites = 200;

// A second connection to the store that holds its write lock while it lives (until Release).
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~WriteLock() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Rows of the file whose key starts with "w/", as another reader sees them.
int CommittedWrites(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key LIKE 'w/%'", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    count = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

// Writes kWrites values while `lock` holds the store; returns how long the writes took in seconds.
double WriteWhileLocked(PrefsStore& store) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kWrites; ++i) store.SetInt("w/" + std::to_string(i), i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(PrefsLock, WritesDuringALockArePendingAndReachTheFileWhenItGoes) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  auto store = PrefsStore::Open(dir.path());
  store->SetInt("before", 1);
  LogCapture log;
  WriteLock lock(file);
  // Not a speed goal: a write that waited for the lock would take the busy timeout, 1 s each.
  EXPECT_LT(WriteWhileLocked(*store), 2.0);
  EXPECT_EQ(store->GetInt("w/7"), 7);
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->pendingCount(), static_cast<size_t>(kWrites));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("cannot save \"w/0\""), std::string::npos) << log.lines()[0];
  store->SavePending();  // still locked: nothing changes, no new line
  EXPECT_EQ(CommittedWrites(file), 0);
  EXPECT_EQ(log.lines().size(), 1u);

  lock.Release();
  store->SavePending();
  EXPECT_EQ(CommittedWrites(file), kWrites);
  EXPECT_EQ(store->pendingCount(), 0u);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(log.Has("prefs: changes reach " + file.string() + " again"));
}

TEST(PrefsLock, TheFrameAfterTheLockGoesWritesWhatWasPending) {
  test::TestWorld w;
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  w.engine.SetPrefs(PrefsStore::Open(dir.path()));
  WriteLock lock(file);
  WriteWhileLocked(w.engine.prefs());
  w.Frames(3);
  EXPECT_EQ(CommittedWrites(file), 0);
  lock.Release();
  w.Frames(1);
  EXPECT_EQ(CommittedWrites(file), kWrites);
}

TEST(PrefsLock, PendingValuesAreWrittenAtANormalExit) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  auto store = PrefsStore::Open(dir.path());
  {
    WriteLock lock(file);
    WriteWhileLocked(*store);
  }
  EXPECT_EQ(CommittedWrites(file), 0);
  store.reset();  // the lock went; no frame ran since
  EXPECT_EQ(CommittedWrites(file), kWrites);
  auto reopened = PrefsStore::Open(dir.path());
  EXPECT_EQ(reopened->GetInt("w/199", -1), 199);
}

TEST(PrefsLock, ALockThatOutlastsTheExitIsReportedWithTheCount) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  auto store = PrefsStore::Open(dir.path());
  WriteLock lock(file);
  store->SetInt("w/0", 5);
  store->SetInt("w/1", 6);
  LogCapture log;
  store.reset();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("prefs: 2 changes could not be saved to " + file.string()), std::string::npos)
      << log.lines()[0];
}

}  // namespace
}  // namespace curb
