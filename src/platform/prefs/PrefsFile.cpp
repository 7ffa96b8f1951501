#include "platform/prefs/PrefsFile.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>

#include "platform/core/DataFile.h"

namespace curb::prefs {
namespace fs = std::filesystem;

// Sections: opening and checking a file · moving a damaged file aside.

namespace {

// ---- opening and checking a file ----

constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

PrefsFile Fail(Fault fault, std::string reason, sqlite3* db) {
  sqlite3_close_v2(db);
  PrefsFile a;
  a.fault = fault;
  a.reason = std::move(reason);
  return a;
}

// Only what SQLite calls corruption marks a file as damaged; any other error (permissions, locks,
// I/O) leaves the file alone, since moving a healthy store aside would hide the player's progress.
PrefsFile FailSqlite(int rc, sqlite3* db) {
  int primary = rc & 0xff;
  bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  return Fail(damaged ? Fault::Damaged : Fault::Unusable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), db);
}

std::string UriFor(const fs::path& file) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// Runs a statement to its end, handing each row to `row`; returns the SQLite result code.
template <typename Row>
int Each(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = row(stmt) ? SQLITE_OK : SQLITE_ABORT;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

enum class Table { Absent, Good, WrongShape, Foreign };

// SQL text without its white space and in one case, to compare a table with ours.
std::string Normalised(std::string_view sql) {
  std::string out;
  for (char c : sql) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A failed write that the file itself refuses (a constraint, damage), which no retry mends; not one
// that may pass later (a lock held elsewhere, a full disk, I/O).
bool IsRefusal(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CONSTRAINT || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
         primary == SQLITE_MISMATCH;
}

// A write of ours, tried and taken back: a store that cannot take one is no store we can use.
int ProbeWrite(sqlite3* db, sqlite3_stmt* upsert) {
  int rc = sqlite3_exec(db, "SAVEPOINT probe", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  for (int value : {INT32_MIN, 0, INT32_MAX}) {
    sqlite3_bind_text(upsert, 1, "", 0, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    const int step = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    if (step != SQLITE_DONE) {
      rc = step;
      break;
    }
  }
  sqlite3_exec(db, "ROLLBACK TO probe; RELEASE probe", nullptr, nullptr, nullptr);
  return rc;
}

Table Shape(sqlite3* db, int* rc) {
  int columns = 0;
  bool keyOk = false, valueOk = false;
  *rc = Each(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
    ++columns;
    std::string name = Text(s, 1), type = Text(s, 2);
    bool notNull = sqlite3_column_int(s, 3) != 0;
    int pk = sqlite3_column_int(s, 5);
    keyOk |= name == "key" && sqlite3_stricmp(type.c_str(), "TEXT") == 0 && pk == 1;
    valueOk |= name == "value" && sqlite3_stricmp(type.c_str(), "INTEGER") == 0 && notNull && pk == 0;
    return true;
  });
  if (columns == 0) return Table::Absent;
  if (columns != 2 || !keyOk || !valueOk) return Table::WrongShape;
  // The columns can match while the table still refuses our writes (a CHECK, a collation, a
  // foreign key, an index of its own): only the table exactly as the game makes it is ours.
  std::string sql;
  int indexes = 0;
  *rc = Each(db, "SELECT type, sql FROM sqlite_master WHERE tbl_name = 'prefs' COLLATE NOCASE", [&](sqlite3_stmt* s) {
    if (Text(s, 0) == "table") sql = Text(s, 1);
    // The primary key's own index has no SQL; any other index could refuse or misdirect a write.
    if (Text(s, 0) == "index" && sqlite3_column_type(s, 1) != SQLITE_NULL) ++indexes;
    return true;
  });
  return Normalised(sql) == Normalised(kTable) && indexes == 0 ? Table::Good : Table::Foreign;
}

// Empty when every row is a text key with a 32-bit value.
std::string LoadRows(sqlite3* db, std::unordered_map<std::string, int>* values, int* rc) {
  std::string problem;
  *rc = Each(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
    sqlite3_int64 v = sqlite3_column_int64(s, 1);
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      problem = "a key is not text";
    } else if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
      problem = "the value of \"" + Text(s, 0) + "\" is not a 32-bit integer";
    } else {
      values->emplace(Text(s, 0), static_cast<int>(v));
    }
    return problem.empty();
  });
  return problem;
}

}  // namespace

PrefsFile OpenPrefsFile(const fs::path& file, Access access) {
  int flags = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                      : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  // SQLite's no-follow refuses a link anywhere in the path, so it is given the folder resolved: the
  // player may keep the data folder itself behind a link, but no file in it may be one.
  const fs::path real = ResolvedFolder(file.parent_path()) / file.filename();
  std::string name = access == Access::ReadImmutable ? UriFor(real) : real.string();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint a damaged WAL into it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (access == Access::Write && sqlite3_db_readonly(db, "main") == 1) {
    return Fail(Fault::Unusable, "the file is read-only", db);
  }

  // The full check, not quick_check: an index that disagrees with its table passes quick_check, and an
  // upsert through such an index rewrites the wrong row, so a write would be lost on the next start.
  std::string check;
  rc = Each(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = Text(s, 0);
    return true;
  });
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  if (check != "ok") return Fail(Fault::Damaged, "integrity_check: " + check, db);

  Table table = Shape(db, &rc);
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  if (table == Table::WrongShape) return Fail(Fault::Damaged, "table prefs has the wrong shape", db);
  if (table == Table::Foreign) return Fail(Fault::Damaged, "table prefs has a constraint or an index the game never makes", db);
  // The game never makes either; a trigger could rewrite or empty the values on every save.
  bool extra = false;
  rc = Each(db, "SELECT 1 FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1", [&](sqlite3_stmt*) {
    extra = true;
    return true;
  });
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  if (extra) return Fail(Fault::Damaged, "it holds a trigger or a view", db);
  PrefsFile a;
  if (table == Table::Good) {
    std::string problem = LoadRows(db, &a.values, &rc);
    if (!problem.empty()) return Fail(Fault::Damaged, problem, db);
    if (rc != SQLITE_OK) return FailSqlite(rc, db);
  }

  if (access != Access::Write) {
    sqlite3_close_v2(db);
    return a;
  }
  std::string mode;
  rc = Each(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
    mode = Text(s, 0);
    return true;
  });
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  if (mode != "wal") return Fail(Fault::Unusable, "cannot use a write-ahead log here", db);
  // NORMAL commits are in the OS's hands when they return: they survive a killed or crashed
  // process, but a power loss may drop the last ones (the WAL is synced only at checkpoints).
  // FULL would sync each commit; a few coins are not worth a disk flush in the frame.
  rc = sqlite3_exec(db,
                    "PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &a.upsert, nullptr);
  if (rc != SQLITE_OK) return FailSqlite(rc, db);
  // A lock held elsewhere or a full disk fails the probe too; those writes only wait (pending), so
  // only a refusal by the file itself counts here.
  if (IsRefusal(ProbeWrite(db, a.upsert))) {
    const std::string reason = std::string("it refuses a write of ours (") + sqlite3_errmsg(db) + ")";
    sqlite3_finalize(a.upsert);
    return Fail(Fault::Damaged, reason, db);
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // From here on a write never waits for a lock another process holds: it fails at once and the
  // store keeps the value pending.
  sqlite3_busy_timeout(db, 0);
  a.db = db;
  return a;
}

// ---- moving a damaged file aside ----

fs::path MoveAside(const fs::path& file, std::string* error) { return MoveAsideDamaged(file, {"-wal", "-shm"}, error); }

}  // namespace curb::prefs
