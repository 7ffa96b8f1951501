// Opening a damaged store: the bytes are prefs.sqlite3 (and, after "\n@@\n", its -wal). Opening must
// never crash, and a value written to a store that says it is on disk must be there after a reopen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = curb::fuzz::Scratch() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const auto [db, wal] = curb::fuzz::SplitInput(data, size);
  curb::fuzz::WriteFile(dir / "prefs.sqlite3", db);
  if (!wal.empty()) curb::fuzz::WriteFile(dir / "prefs.sqlite3-wal", wal);
  bool persistent = false;
  {
    auto store = curb::PrefsStore::Open(dir);
    (void)store->GetInt("NumberOfCoin", 0);
    (void)store->HasKey("LevelUnLock1");
    store->SetInt("NumberOfCoin", 1234);
    persistent = store->persistent();
  }
  if (persistent) {
    auto again = curb::PrefsStore::Open(dir);
    if (again->GetInt("NumberOfCoin", 0) != 1234) curb::fuzz::Broken("a committed write was lost on reopen");
  }
  return 0;
}
