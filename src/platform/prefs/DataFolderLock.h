#pragma once
// One game at a time on a data folder: two instances would each keep their own copy of the saved
// values and the last to write would win, losing the other's coins. The lock is an advisory lock on
// "curbline.lock" in the folder, held for the life of the process and released by the system even
// when the process is killed.

#include <filesystem>
#include <memory>
#include <string>

namespace curb {

class DataFolderLock {
 public:
  enum class Result { Held, TakenByAnother, Unavailable };

  /// Takes the lock of `dataDir` (the folder must exist). TakenByAnother while another process holds
  /// it; Unavailable when the lock file cannot be made (a read-only folder: nothing can be saved
  /// there anyway), with `why` set.
  static Result Acquire(const std::filesystem::path& dataDir, std::unique_ptr<DataFolderLock>& lock, std::string& why);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace curb
