#pragma once
// The store's file on disk: opening and checking it, and setting a damaged one aside.
// Internal to PrefsStore.

#include <filesystem>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace curb::prefs {

enum class Fault {
  None,      // usable
  Damaged,   // not a store we can trust: move it aside
  Unusable,  // cannot be opened or written here (permissions, locks, I/O): leave it alone
};

enum class Access { Write, Read, ReadImmutable };

/// What opening the file gave: its rows and, for Write, an open connection and prepared upsert.
struct PrefsFile {
  Fault fault = Fault::None;
  std::string reason;  // SQLite's or our own words when fault is not None
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;  // binds ?1 key text, ?2 value
  std::unordered_map<std::string, int> values;
};

/// Opens and checks the file, never through a link (integrity_check, the table exactly as the game
/// makes it, 32-bit values, no trigger, view or index of its own). For Write, also switches it to
/// WAL with synchronous=NORMAL, creates the table, tries a write of ours (taken back) and turns the
/// busy wait off; the caller owns db and upsert.
PrefsFile OpenPrefsFile(const std::filesystem::path& file, Access access);

/// Renames the file, with its -wal and -shm, to "<file>.damaged-YYYYMMDD-HHMMSS" (made unique).
/// Returns the new name, or empty with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error);

}  // namespace curb::prefs
