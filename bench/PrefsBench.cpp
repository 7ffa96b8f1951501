// Preferences store costs. A committed write through PrefsStore should cost at most 1.2 times the
// same upsert on a bare prepared statement (same pragmas, same file system); a read stays under 1 µs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace curb {
namespace {

namespace fs = std::filesystem;

// The process id and the name keep folders of parallel runs and of different benchmarks apart.
// Declare it before the store that lives in it: locals are destroyed in reverse, so the store goes
// before its folder is deleted.
class BenchFolder {
 public:
  explicit BenchFolder(const char* name)
      : path_(fs::temp_directory_path() / ("curb-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The keys the game writes most are short texts like this one.
const std::string kKey = "NumberOfCoin";

// The rising value makes every write change the row instead of repeating it. The check after the
// loop rejects a run whose store was not persistent, since its timings would leave out the disk.
void BM_PrefsStoreWrite(benchmark::State& state) {
  BenchFolder dir("store");
  auto store = PrefsStore::Open(dir.path());
  int value = 0;
  for (auto _ : state) store->SetInt(kKey, ++value);
  if (!store->persistent()) state.SkipWithError("store is not writing to disk");
}

void BM_BareSqliteUpsert(benchmark::State& state) {
  BenchFolder dir("bare");
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path() / "prefs.sqlite3").c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_busy_timeout(db, 1000);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  int value = 0;
  bool ok = true;
  // No transaction is opened around the loop, so each step commits by itself, which makes one
  // iteration one committed write.
  for (auto _ : state) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text; kKey outlives the
    // statement, so that holds.
    sqlite3_bind_text(upsert, 1, kKey.data(), static_cast<int>(kKey.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++value);
    // One failed step leaves ok false for the rest of the run, and the result is then reported as
    // an error.
    ok &= sqlite3_step(upsert) == SQLITE_DONE;
    // A stepped statement must be reset before it can be bound again; otherwise the next bind
    // returns SQLITE_MISUSE.
    sqlite3_reset(upsert);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("bare upsert failed");
}

void BM_PrefsStoreRead(benchmark::State& state) {
  BenchFolder dir("read");
  auto store = PrefsStore::Open(dir.path());
  // Forty other keys go in first, so the timed lookup searches 41 entries and not a store of one.
  for (int i = 0; i < 40; ++i) store->SetInt("LevelUnLock" + std::to_string(i), 1);
  store->SetInt(kKey, 1250);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(kKey));
}

BENCHMARK(BM_PrefsStoreWrite)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSqliteUpsert)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PrefsStoreRead)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace curb
