#pragma once
// Saved progress and settings: 32-bit whole numbers under exact text keys, kept in
// "prefs.sqlite3" in the data folder. Every write is committed before it returns, so a killed
// game loses nothing it saved; reads are served from a copy in memory. A write that cannot be
// committed yet (another program holds the store's lock, the disk refuses it) never waits: the
// value stays pending, is retried every frame and once more, with a short wait, at a normal exit.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace curb {

class PrefsStore {
 public:
  /// Opens or creates dataDir/prefs.sqlite3. A damaged file (also a link in its place, or one that
  /// refuses a write of ours) is moved aside and a fresh store started; an unwritable folder gives a
  /// store that keeps writes in memory. Never null.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& dataDir);
  /// A store that never touches disk (tests, last fallback).
  static std::unique_ptr<PrefsStore> OpenInMemory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The stored value, or defaultValue when the key was never written.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// Stores the value, seen at once by every later read and committed before this returns unless the
  /// store is locked or failing (then pending). The commit survives the game being killed or crashing;
  /// a power loss or OS crash may lose the last writes (WAL with synchronous=NORMAL), never the store's
  /// consistency.
  void SetInt(std::string_view key, int value);
  /// Writes the pending values, if any; cheap when there are none. The engine calls it every frame.
  void SavePending();
  /// Values written in memory that have not reached the file yet.
  size_t pendingCount() const { return unsaved_.size(); }
  /// True once the key has been written (in this run or an earlier one).
  bool HasKey(std::string_view key) const;
  /// False while writes reach memory only (unwritable folder, failing disk, in-memory store).
  bool persistent() const { return persistent_; }
  /// The store's file; empty for an in-memory store.
  std::filesystem::path file() const { return file_; }

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Values = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

  PrefsStore(std::filesystem::path file, std::unordered_map<std::string, int> values, sqlite3* db,
             sqlite3_stmt* upsert);
  bool Save(std::string_view key, int value);
  bool SaveUnsaved();

  std::filesystem::path file_;
  Values values_;
  sqlite3* db_ = nullptr;  // null when writes stay in memory
  sqlite3_stmt* upsert_ = nullptr;
  bool persistent_ = false;
  std::unordered_set<std::string> unsaved_;  // keys whose last write failed to reach disk
};

}  // namespace curb
