/*
 * Opens a preference store in temporary folders under normal and hostile conditions and checks
 * what it returns, what reaches the disk and what it logs. Small helpers work behind the store's
 * back, through raw bytes or a separate SQLite connection, to prepare a file before the store
 * opens it and to inspect it afterwards. The damage cases form a table that one test runs through
 * a single set of checks. Permission tests rely on scoped guards that change the mode and drop a
 * capability, then undo both. Most tests close a store before reopening it, because only a second
 * open shows what was really saved.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempFolder.h"

namespace curb {
namespace {

namespace fs = std::filesystem;

// Every log line with its level, so a test can insist on exactly one error.
struct LoggedLines {
  // The sink captures `this`, so the object has to stay at its address while registered. The
  // destructor body unregisters it before `lines` is destroyed.
  LoggedLines() : id(Log::AddSink([this](LogLevel l, std::string_view s) { lines.emplace_back(l, s); })) {}
  ~LoggedLines() { Log::RemoveSink(id); }
  int id;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

// A file that is missing or cannot be opened reads as an empty string, with no error of its own.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file when this returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The generator's sequence is fixed by the seed, so a failing case can be repeated exactly, and
// different seeds give the tests contents they can tell apart.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Runs SQL straight on a file, the way another program might have left it.
void RawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT returns from this helper only; the calling test goes on, with the failure recorded.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  // When no other connection is open, this close also folds a write-ahead log into the main file,
  // so the change lies in the file itself.
  sqlite3_close(db);
}

// Gives the first column of the first row as text, so an integer 1 arrives as "1". A failed open,
// a failed statement or an empty result gives an empty string.
std::string RawText(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string text;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // The column's text belongs to the statement, so it is copied into `text` before this.
  // Finalizing a null statement does nothing, which lets the failure paths share the cleanup.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return text;
}

// The pattern must match the whole name: eight digits, six digits and an optional number. A copy's
// own "-wal" companion therefore does not count as a second copy. The order of the result is
// whatever the directory iteration gives.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  static const std::regex name(R"(prefs\.sqlite3\.damaged-\d{8}-\d{6}(-\d+)?)");
  std::vector<fs::path> found;
  for (auto& entry : fs::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
  }
  return found;
}

TEST(PrefsStore, ValuesSurviveReopenAndMissingKeysGiveTheDefault) {
  TempFolder dir;
  // Picks keys and values that are easily mangled: two keys differing only in case, both ends of
  // the int range, a stored zero, an empty key, quote characters and non-ASCII text.
  const std::vector<std::pair<std::string, int>> values = {
      {"NumberOfCoin", 1250}, {"LevelUnLock12", 1}, {"Cars", 0}, {"cars", -7},
      {"min", INT_MIN},       {"max", INT_MAX},     {"", 42},    {"it's \"quoted\"", 3},
      {"Машина", 5},          {"SelectedCar", 9}};
  {
    auto store = PrefsStore::Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->file(), dir.path() / "prefs.sqlite3");
    // This key is written again with 9 in the loop below, so the case also covers replacing an
    // existing row.
    store->SetInt("SelectedCar", 2);
    EXPECT_EQ(store->GetInt("SelectedCar"), 2);
    for (auto& [key, value] : values) store->SetInt(key, value);
    EXPECT_EQ(store->GetInt("SelectedCar"), 9);
  }
  // Starts after the first store is gone, so it sees only what the reopening logs.
  LogCapture log;
  auto store = PrefsStore::Open(dir.path());
  EXPECT_TRUE(log.lines().empty());
  for (auto& [key, value] : values) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    // 77 is not among the stored values, so a lost key cannot pass by falling back to the default.
    EXPECT_EQ(store->GetInt(key, 77), value) << key;
  }
  EXPECT_FALSE(store->HasKey("npa"));
  EXPECT_EQ(store->GetInt("npa"), 0);
  EXPECT_EQ(store->GetInt("npa", 1), 1);
  EXPECT_EQ(store->GetInt("numberofcoin", -1), -1);
  // The WAL mode is recorded in the database file, which is why a separate connection can see it.
  EXPECT_EQ(RawText(store->file(), "PRAGMA journal_mode"), "wal");
}

TEST(PrefsStore, CreatesItsFolder) {
  TempFolder dir;
  const fs::path nested = dir.path() / "share" / "curbline";
  // The temporary store is destroyed at the end of this statement, so the next line reads from a
  // new one.
  PrefsStore::Open(nested)->SetInt("PolicyCheck", 1);
  EXPECT_EQ(PrefsStore::Open(nested)->GetInt("PolicyCheck"), 1);
}

TEST(PrefsStore, InMemoryStoreKeepsValuesButNoFile) {
  auto store = PrefsStore::OpenInMemory();
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(store->file().empty());
  store->SetInt("npa", 0);
  EXPECT_TRUE(store->HasKey("npa"));
  // Asking with default 1 tells a stored 0 from a missing key.
  EXPECT_EQ(store->GetInt("npa", 1), 0);
}

// Runs `sql` and keeps the write-ahead log it leaves, as a game killed right after would.
void LeaveLog(const fs::path& file, const char* sql) {
  // The file must already be in WAL mode: otherwise there is no "-wal" to copy and copy_file
  // throws.
  const fs::path wal = file.string() + "-wal", keptMain = file.string() + ".kept",
                 keptWal = wal.string() + ".kept";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  // Both copies are taken while the connection is open, because closing the last connection writes
  // the log back into the main file and deletes it. The renames then put the state from before the
  // close back in place.
  fs::copy_file(file, keptMain);
  fs::copy_file(wal, keptWal);
  sqlite3_close(db);
  fs::rename(keptMain, file);
  fs::rename(keptWal, wal);
}

// `damage` receives the path where the store will look, in a folder that is still empty, and has
// to create everything the case needs.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> damage;
};

// The store is destroyed on return, so the damage that follows is done to a file no store has
// open.
void StoreWithKeys(const fs::path& file, int count) {
  auto store = PrefsStore::Open(file.parent_path());
  for (int i = 0; i < count; ++i) store->SetInt("LevelUnLock" + std::to_string(i), i);
}

// The cases run from files SQLite cannot read to sound databases whose schema or contents the
// store must not accept. Each has to end the same way: moved aside, one error, a fresh store.
const DamageCase kDamageCases[] = {
    {"truncated",
     [](const fs::path& f) {
       StoreWithKeys(f, 400);
       // Half the file still includes the 100-byte SQLite header, so it looks like a database
       // until the lost pages are needed.
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"truncated, with recent writes in its log",
     [](const fs::path& f) {
       StoreWithKeys(f, 400);
       // Has to come before the cut, since the UPDATE needs an intact database. The log it leaves
       // must later be found beside the moved copy.
       LeaveLog(f, "UPDATE prefs SET value = value + 1");
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"cut inside its header",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       // An SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
       fs::resize_file(f, 60);
     }},
    {"random bytes",
     [](const fs::path& f) {
       WriteBytes(f, RandomBytes(8192, 7));
       WriteBytes(f.string() + "-wal", RandomBytes(1000, 8));
     }},
    {"a folder in its place",
     [](const fs::path& f) {
       fs::create_directory(f);
       WriteBytes(f / "inside", "kept");
     }},
    {"wrong table shape",
     [](const fs::path& f) {
       RawSql(f, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('npa', 'yes')");
     }},
    {"a value that is text",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       // An INTEGER column in SQLite does not refuse text that is no number; it stores it as text,
       // so the table's shape alone does not reveal this row.
       RawSql(f, "INSERT INTO prefs VALUES('NumberOfCoin', 'lots')");
     }},
    {"a value beyond 32 bits",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       // 4294967296 is 2^32, so cutting it to 32 bits would turn it into a plausible 0.
       RawSql(f, "INSERT INTO prefs VALUES('NumberOfCoin', 4294967296)");
     }},
    {"a trigger that empties the values on every save",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       // The insert itself succeeds and the trigger then deletes the row, so a save would report
       // success and keep nothing.
       RawSql(f, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
     }},
    // The table's copy of a key differs from its index's copy: the upsert finds the key through the
    // index and rewrites the row under the damaged key, so the write would be gone on reopen.
    {"an index that disagrees with its table",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       PrefsStore::Open(f.parent_path())->SetInt("NumberOfCoin", 420);
       std::string bytes = ReadBytes(f);
       const size_t tableCopy = bytes.find("NumberOfCoin");  // the table's page comes before its index's
       ASSERT_NE(tableCopy, std::string::npos);
       ASSERT_NE(bytes.find("NumberOfCoin", tableCopy + 1), std::string::npos);
       // Offset 7 is the "f", so the table's copy becomes "NumberOxCoin". The length is unchanged,
       // which keeps the page well formed and leaves the mismatch with the index as the only
       // damage.
       bytes[tableCopy + 7] = 'x';
       WriteBytes(f, bytes);
     }},
    {"a view beside the table",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       RawSql(f, "CREATE VIEW coins AS SELECT value FROM prefs WHERE key = 'NumberOfCoin'");
     }},
    // The columns are ours, but the table refuses every write: progress would never be saved.
    {"a CHECK that refuses every write",
     [](const fs::path& f) {
       // The smallest int is -2147483648, which is not below itself, so no value SetInt can pass
       // satisfies the check.
       RawSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK (value < -2147483648));");
     }},
    {"a unique index on the values",
     [](const fs::path& f) {
       StoreWithKeys(f, 3);
       // The stored values 0, 1 and 2 differ, so the index can be built. Later, two keys holding
       // the same value would collide.
       RawSql(f, "CREATE UNIQUE INDEX one_each ON prefs(value)");
     }},
    {"keys that ignore case",
     [](const fs::path& f) {
       // With this collation "Cars" and "cars" would be one row, while the store treats them as
       // separate keys.
       RawSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, value INTEGER NOT NULL)");
     }},
};

// What was at `file` (bytes, or the listing of a folder), to compare with the moved copy.
std::string Snapshot(const fs::path& file) {
  // Lists one level only, which is enough for the folder case with its single file.
  if (!fs::is_directory(file)) return ReadBytes(file);
  std::string listing;
  for (auto& entry : fs::directory_iterator(file)) {
    listing += entry.path().filename().string() + "=" + ReadBytes(entry.path()) + ";";
  }
  return listing;
}

TEST(PrefsStore, DamagedStoreIsMovedAsideAndAFreshOneStarted) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    c.damage(file);
    // Taken before the store opens, as opening moves the original away.
    const std::string before = Snapshot(file);
    const bool hadWal = fs::exists(file.string() + "-wal");
    const std::string walBefore = hadWal ? ReadBytes(file.string() + "-wal") : "";
    {
      LoggedLines log;
      auto store = PrefsStore::Open(dir.path());
      auto moved = DamagedCopies(dir.path());
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_EQ(Snapshot(moved[0]), before);
      if (hadWal) {
        EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), walBefore);
      }
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, LogLevel::Error);
      const std::string& line = log.lines[0].second;
      EXPECT_NE(line.find(file.string() + " is damaged ("), std::string::npos) << line;
      EXPECT_NE(line.find(moved[0].string() + " and started a fresh store"), std::string::npos) << line;
      EXPECT_TRUE(store->persistent());
      // Several cases had a value under this key, so finding none shows that nothing was carried
      // over from the damaged file.
      EXPECT_FALSE(store->HasKey("NumberOfCoin"));
      store->SetInt("NumberOfCoin", 30);
    }
    LogCapture log;
    auto again = PrefsStore::Open(dir.path());
    EXPECT_TRUE(log.lines().empty());
    // The value written to the fresh store survives a second open that logs nothing and makes no
    // further copy, so the damage did not return with it.
    EXPECT_EQ(again->GetInt("NumberOfCoin"), 30);
    EXPECT_EQ(DamagedCopies(dir.path()).size(), 1u);
  }
}

// A link planted in the folder (a save folder shared as an archive) is damage: moved aside, itself
// and never what it names, which is left exactly as it was. A link in the store's place gives a fresh
// store; one in place of its log or shared memory goes alone and the store's values stay.
TEST(PrefsStore, ALinkInTheStoresPlaceIsMovedAsideAndNeverWrittenThrough) {
  struct Case {
    const char* name;
    const char* planted;  // the name in the folder that is a link
    bool hard;
    const char* mustMention;
  };
  const Case cases[] = {
      {"the store links to another program's database", "prefs.sqlite3", false,
       "prefs.sqlite3 is damaged (it is a symbolic link); moved it to"},
      {"the store has a second name outside", "prefs.sqlite3", true,
       "prefs.sqlite3 is damaged (it has another hard link); moved it to"},
      {"its write-ahead log links elsewhere", "prefs.sqlite3-wal", false, "prefs.sqlite3-wal is a symbolic link; moved it to"},
      {"its shared memory links elsewhere", "prefs.sqlite3-shm", false, "prefs.sqlite3-shm is a symbolic link; moved it to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path data = dir.path() / "data", elsewhere = dir.path() / "foreign.db";
    fs::create_directories(data);
    // The target is a valid database of its own, so a store that followed the link could open it
    // and add its table without any error.
    RawSql(elsewhere, "CREATE TABLE mine(x); INSERT INTO mine VALUES(42)");
    const std::string before = ReadBytes(elsewhere);
    // True when the link replaces a side file. Then a real store is created first, and its
    // SelectedCar of 2 must survive; otherwise the key must read as the default 0.
    const bool companion = std::string(c.planted) != "prefs.sqlite3";
    if (companion) PrefsStore::Open(data)->SetInt("SelectedCar", 2);
    if (c.hard) {
      fs::create_hard_link(elsewhere, data / c.planted);
    } else {
      fs::create_symlink(elsewhere, data / c.planted);
    }
    {
      LoggedLines log;
      auto store = PrefsStore::Open(data);
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, LogLevel::Error);
      EXPECT_NE(log.lines[0].second.find(c.mustMention), std::string::npos) << log.lines[0].second;
      EXPECT_TRUE(store->persistent());
      EXPECT_EQ(store->GetInt("SelectedCar"), companion ? 2 : 0);
      store->SetInt("NumberOfCoin", 7);
    }
    // The bytes are compared before RawText opens this file, so the test's own connection cannot
    // affect the comparison.
    EXPECT_EQ(ReadBytes(elsewhere), before);
    EXPECT_FALSE(fs::exists(elsewhere.string() + "-wal"));
    EXPECT_EQ(RawText(elsewhere, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'"), "0");
    EXPECT_FALSE(fs::is_symlink(data / c.planted));
    // A moved side file does not fit the pattern in DamagedCopies, so the count is 0 there and
    // also shows that the store itself stayed in place.
    EXPECT_EQ(DamagedCopies(data).size(), companion ? 0u : 1u);
    auto again = PrefsStore::Open(data);
    EXPECT_EQ(again->GetInt("NumberOfCoin"), 7);
    EXPECT_EQ(again->GetInt("SelectedCar"), companion ? 2 : 0);
  }
}

// The player may keep the whole data folder behind a link (another disk): only its files may not be.
TEST(PrefsStore, ADataFolderBehindALinkIsUsedAsItIs) {
  TempFolder dir;
  fs::create_directories(dir.path() / "real");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "linked");
  LoggedLines log;
  PrefsStore::Open(dir.path() / "linked")->SetInt("NumberOfCoin", 3);
  EXPECT_TRUE(log.lines.empty());
  // Reading through the real path shows that the write went through the linked folder and did not
  // replace the link with a new one.
  EXPECT_EQ(PrefsStore::Open(dir.path() / "real")->GetInt("NumberOfCoin"), 3);
}

TEST(PrefsStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  const std::string first = RandomBytes(5000, 1), second = RandomBytes(5000, 2);
  WriteBytes(file, first);
  EXPECT_TRUE(PrefsStore::Open(dir.path())->persistent());
  // Removes the fresh store the first open left, so the second damaged file takes its place. Both
  // opens may fall within the same second, when a time stamp alone would not keep the two copies
  // apart.
  fs::remove(file);
  WriteBytes(file, second);
  EXPECT_TRUE(PrefsStore::Open(dir.path())->persistent());
  auto moved = DamagedCopies(dir.path());
  ASSERT_EQ(moved.size(), 2u);
  std::vector<std::string> kept = {ReadBytes(moved[0]), ReadBytes(moved[1])};
  // Directory order is unspecified, so either copy may come first.
  EXPECT_TRUE((kept[0] == first && kept[1] == second) || (kept[0] == second && kept[1] == first));
}

// Tries a real creation instead of reading mode bits, because a privileged process can write in
// spite of them. The probe is removed again, so an empty folder stays empty.
bool CanCreateFileIn(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return false;
  ::close(fd);
  fs::remove(probe);
  return true;
}

bool CanWrite(const fs::path& path) {
  if (fs::is_directory(path)) return CanCreateFileIn(path);
  // Opened without O_TRUNC, so testing a store file leaves its contents alone.
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Root ignores permission bits through CAP_DAC_OVERRIDE: this drops it from the thread's effective
// set while it lives (and raises it again afterwards), so the bits hold as for a player.
class WithoutOverride {
 public:
  WithoutOverride() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective set loses the bit. It stays in the permitted set, which is what allows
    // the destructor to raise it again.
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    header_.pid = 0;
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutOverride() {
    // Skipped when the constructor could not read or lower the set, as there is then nothing to
    // restore.
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverride(const WithoutOverride&) = delete;
  WithoutOverride& operator=(const WithoutOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the interface splits each capability set over two 32-bit words, hence two
  // elements.
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Makes a folder (or a file) read-only while it lives.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& dir) : dir_(dir) {
    // A folder keeps the execute bit so that its files can still be reached; without it the saved
    // values could not be read either.
    fs::permissions(dir_, fs::is_directory(dir_) ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read);
  }
  ~ReadOnlyFolder() {
    // The error code overload keeps a failed chmod from throwing out of the destructor.
    std::error_code ec;  // owner permissions need no privilege
    fs::permissions(dir_, fs::is_directory(dir_) ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  /// False where this process can still write into it (some other privilege at work).
  bool holds() const { return !CanWrite(dir_); }

 private:
  // Built before the constructor body runs and destroyed after the destructor body, so the
  // capability is down for as long as the path is read-only. When nested in another
  // WithoutOverride it restores the already lowered set, leaving the outer guard in force.
  WithoutOverride override_;
  fs::path dir_;
};

constexpr const char* kStillWritable = "this process can write into a read-only folder";

TEST(PrefsStore, ReadOnlyFolderShowsSavedValuesAndKeepsChangesInMemory) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  PrefsStore::Open(dir.path())->SetInt("NumberOfCoin", 480);
  const std::string before = ReadBytes(file);
  {
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.holds()) GTEST_SKIP() << kStillWritable;
    LoggedLines log;
    auto store = PrefsStore::Open(dir.path());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("NumberOfCoin"), 480);
    store->SetInt("NumberOfCoin", 500);
    EXPECT_EQ(store->GetInt("NumberOfCoin"), 500);
    // One line covers both the open and the SetInt that could not be saved.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find("cannot write " + file.string()), std::string::npos)
        << log.lines[0].second;
  }
  EXPECT_EQ(ReadBytes(file), before);
  // Being unable to write is not treated as damage, so the good file must stay where it is.
  EXPECT_TRUE(DamagedCopies(dir.path()).empty());
  EXPECT_EQ(PrefsStore::Open(dir.path())->GetInt("NumberOfCoin"), 480);
}

// A store file made read-only is read, not written; the run leaves no read-only side file behind,
// so the first run after the file is writable again saves as usual.
TEST(PrefsStore, ReadOnlyStoreFileLeavesNothingThatBreaksTheNextWritableRun) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  PrefsStore::Open(dir.path())->SetInt("NumberOfCoin", 480);
  WithoutOverride asPlayer;  // a read-only side file must stop the next run as it would a player's
  {
    ReadOnlyFolder readOnly(file);
    if (!readOnly.holds()) GTEST_SKIP() << kStillWritable;
    LoggedLines log;
    auto store = PrefsStore::Open(dir.path());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("NumberOfCoin"), 480);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("cannot write " + file.string()), std::string::npos) << log.lines[0].second;
  }
  // SQLite gives its side files the permissions of the database file, so a shared memory file left
  // from this run would be read-only and hinder the next writer.
  EXPECT_FALSE(fs::exists(file.string() + "-shm"));
  LoggedLines log;
  auto store = PrefsStore::Open(dir.path());
  EXPECT_TRUE(store->persistent());
  store->SetInt("NumberOfCoin", 500);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].second;
  store.reset();
  EXPECT_EQ(PrefsStore::Open(dir.path())->GetInt("NumberOfCoin"), 500);
}

TEST(PrefsStore, EmptyReadOnlyFolderGivesAStoreInMemory) {
  TempFolder dir;
  // Declared after `dir`, so the permissions are restored before the temporary folder is
  // destroyed.
  ReadOnlyFolder readOnly(dir.path());
  if (!readOnly.holds()) GTEST_SKIP() << kStillWritable;
  LoggedLines log;
  auto store = PrefsStore::Open(dir.path());
  EXPECT_FALSE(store->persistent());
  store->SetInt("ModeSelection", 2);
  EXPECT_EQ(store->GetInt("ModeSelection"), 2);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Error);
  EXPECT_NE(log.lines[0].second.find((dir.path() / "prefs.sqlite3").string()), std::string::npos)
      << log.lines[0].second;
  // Not even an empty database or side file may appear.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PrefsStore, FolderThatCannotBeCreatedGivesAStoreInMemory) {
  TempFolder dir;
  // A path below a regular file cannot be created by any user, so this case needs no permission
  // guard.
  WriteBytes(dir.path() / "blocker", "a file where the folder should be");
  LoggedLines log;
  auto store = PrefsStore::Open(dir.path() / "blocker" / "curbline");
  EXPECT_FALSE(store->persistent());
  store->SetInt("SelectedCar", 3);
  EXPECT_EQ(store->GetInt("SelectedCar"), 3);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Error);
  EXPECT_NE(log.lines[0].second.find((dir.path() / "blocker" / "curbline").string()), std::string::npos);
}

TEST(PrefsStore, FailedWriteIsLoggedOnceKeptInMemoryAndSavedLater) {
  TempFolder dir;
  const fs::path file = dir.path() / "prefs.sqlite3";
  auto store = PrefsStore::Open(dir.path());
  store->SetInt("NumberOfCoin", 1);
  // Another connection makes every insert fail, as a full or failing disk would.
  RawSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no room'); END");
  {
    LoggedLines log;
    store->SetInt("NumberOfCoin", 2);
    // A second failure under another key must add no second line to the log.
    store->SetInt("SelectedCar", 4);
    EXPECT_EQ(store->GetInt("NumberOfCoin"), 2);
    EXPECT_EQ(store->GetInt("SelectedCar"), 4);
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find("no room"), std::string::npos) << log.lines[0].second;
    // The file still holds the old 1 while the store answers 2, so the newer value exists only in
    // memory.
    EXPECT_EQ(RawText(file, "SELECT value FROM prefs WHERE key = 'NumberOfCoin'"), "1");
  }
  RawSql(file, "DROP TRIGGER refuse");
  // Writes an unrelated key: its success has to carry the two pending values along.
  store->SetInt("npa", 0);
  // Checked before the reset, because destroying a store also tries to save what is pending and
  // would hide a SetInt that did not.
  EXPECT_TRUE(store->persistent());
  store.reset();
  auto reopened = PrefsStore::Open(dir.path());
  EXPECT_EQ(reopened->GetInt("NumberOfCoin"), 2);
  EXPECT_EQ(reopened->GetInt("SelectedCar"), 4);
  EXPECT_EQ(reopened->GetInt("npa", 1), 0);
}

}  // namespace
}  // namespace curb
