#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsFile.h"

namespace curb {
namespace fs = std::filesystem;
using prefs::Access;
using prefs::Fault;
using prefs::PrefsFile;

namespace {

const std::string kMemoryOnly = "; changes this run are kept in memory only";
constexpr int kExitWaitMs = 2000;

PrefsFile OpenForWriting(const fs::path& file) {
  // A link in the store's place would have the game write another file: damage.
  if (const std::string problem = DataFileProblem(file); !problem.empty()) {
    PrefsFile f;
    f.fault = Fault::Damaged;
    f.reason = problem == "is a folder" ? "a folder is in its place" : "it " + problem;
    return f;
  }
  // A link in place of its log or shared memory is set aside alone: the store itself holds every
  // value committed before it (SQLite never wrote through the link), so progress stays.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    const std::string problem = DataFileProblem(companion);
    if (problem.empty()) continue;
    std::string error;
    const fs::path moved = MoveAsideDamaged(companion, {}, &error);
    if (moved.empty()) {
      PrefsFile f;
      f.fault = Fault::Unusable;
      f.reason = companion.filename().string() + " " + problem + " and cannot be moved aside (" + error + ")";
      return f;
    }
    Log::Error("prefs: " + companion.string() + " " + problem + "; moved it to " + moved.string() +
               " and kept the store");
  }
  return OpenPrefsFile(file, Access::Write);
}

// The file exists but cannot be written: load what it holds so progress still shows.
PrefsFile OpenForReading(const fs::path& file, const std::string& cannotWrite) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    Log::Error("prefs: cannot create " + file.string() + " (" + cannotWrite + ")" + kMemoryOnly);
    return {Fault::Unusable};
  }
  // Reading a WAL store makes its -shm (and maybe -wal) with the store's own mode. Left behind
  // read-only, they would fail every write of the next run that may write: remove what this read made.
  const fs::path wal = file.string() + "-wal", shm = file.string() + "-shm";
  const bool hadWal = fs::exists(fs::symlink_status(wal, ec)), hadShm = fs::exists(fs::symlink_status(shm, ec));
  PrefsFile f = OpenPrefsFile(file, Access::Read);
  if (!hadWal) fs::remove(wal, ec);
  if (!hadShm) fs::remove(shm, ec);
  // Where the folder refuses new files, a WAL store can only be read as an immutable file.
  if (f.fault == Fault::Unusable) f = OpenPrefsFile(file, Access::ReadImmutable);
  if (f.fault == Fault::None) {
    Log::Error("prefs: cannot write " + file.string() + " (" + cannotWrite +
               "); its saved values are loaded" + kMemoryOnly);
  } else if (f.fault == Fault::Unusable) {
    Log::Error("prefs: cannot open " + file.string() + " (" + cannotWrite + ")" + kMemoryOnly);
  }
  return f;
}

PrefsFile StartFresh(const fs::path& file, const std::string& damage) {
  const std::string damaged = "prefs: " + file.string() + " is damaged (" + damage + ")";
  std::string error;
  fs::path moved = prefs::MoveAside(file, &error);
  if (moved.empty()) {
    Log::Error(damaged + " and cannot be moved aside (" + error + ")" + kMemoryOnly);
    return {Fault::Unusable};
  }
  PrefsFile fresh = OpenPrefsFile(file, Access::Write);
  if (fresh.fault == Fault::None) {
    Log::Error(damaged + "; moved it to " + moved.string() + " and started a fresh store");
  } else {
    Log::Error(damaged + "; moved it to " + moved.string() + " but cannot start a fresh store (" +
               fresh.reason + ")" + kMemoryOnly);
  }
  return fresh;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error("prefs: cannot create the folder " + dataDir.string() + " (" + ec.message() + ")" +
               kMemoryOnly);
    return OpenInMemory();
  }
  const fs::path file = dataDir / "prefs.sqlite3";
  PrefsFile f = OpenForWriting(file);
  if (f.fault == Fault::Unusable) f = OpenForReading(file, f.reason);
  if (f.fault == Fault::Damaged) f = StartFresh(file, f.reason);
  if (f.fault != Fault::None) return OpenInMemory();
  return std::unique_ptr<PrefsStore>(new PrefsStore(file, std::move(f.values), f.db, f.upsert));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  return std::unique_ptr<PrefsStore>(new PrefsStore({}, {}, nullptr, nullptr));
}

PrefsStore::PrefsStore(fs::path file, std::unordered_map<std::string, int> values, sqlite3* db,
                       sqlite3_stmt* upsert)
    : file_(std::move(file)),
      values_(values.begin(), values.end()),
      db_(db),
      upsert_(upsert),
      persistent_(db != nullptr) {}

PrefsStore::~PrefsStore() {
  if (db_ && !unsaved_.empty()) {
    // A normal exit: give a lock held elsewhere a moment to go before the values are lost.
    sqlite3_busy_timeout(db_, kExitWaitMs);
    SavePending();
    if (!unsaved_.empty()) {
      Log::Error("prefs: " + std::to_string(unsaved_.size()) + " changes could not be saved to " + file_.string() +
                 " before the exit (" + sqlite3_errmsg(db_) + ")");
    }
  }
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
  it->second = value;
  if (!db_) return;
  if (Save(key, value) && SaveUnsaved()) {
    if (!persistent_) Log::Info("prefs: changes reach " + file_.string() + " again");
    persistent_ = true;
    return;
  }
  unsaved_.insert(it->first);
  // One line per run of failures: a failing disk must not flood the log on every coin.
  if (persistent_) {
    Log::Error("prefs: cannot save \"" + it->first + "\" to " + file_.string() + " (" + sqlite3_errmsg(db_) +
               "); changes are kept in memory until a write succeeds");
  }
  persistent_ = false;
}

void PrefsStore::SavePending() {
  if (!db_ || unsaved_.empty()) return;
  if (SaveUnsaved()) {
    Log::Info("prefs: changes reach " + file_.string() + " again");
    persistent_ = true;
  }
}

bool PrefsStore::Save(std::string_view key, int value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  bool done = sqlite3_step(upsert_) == SQLITE_DONE;
  sqlite3_reset(upsert_);
  return done;
}

// Retries writes that failed earlier, so the file catches up once the disk takes writes again.
bool PrefsStore::SaveUnsaved() {
  while (!unsaved_.empty()) {
    auto it = unsaved_.begin();
    if (!Save(*it, values_.at(*it))) return false;
    unsaved_.erase(it);
  }
  return true;
}

}  // namespace curb
