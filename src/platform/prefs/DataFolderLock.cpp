#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace curb {

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& dataDir,
                                               std::unique_ptr<DataFolderLock>& lock, std::string& why) {
  const std::filesystem::path file = dataDir / "curbline.lock";
  // O_NOFOLLOW: a link planted in the folder must not make the game create or lock a file elsewhere.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A lock file left from a run when the folder was writable still locks when opened for reading.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    why = "cannot open " + file.string() + " (" + std::strerror(errno) + ")";
    return Result::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      why = "another instance of the game is using " + dataDir.string();
      return Result::TakenByAnother;
    }
    why = "cannot lock " + file.string() + " (" + std::strerror(error) + ")";
    return Result::Unavailable;
  }
  lock.reset(new DataFolderLock(fd));
  return Result::Held;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace curb
