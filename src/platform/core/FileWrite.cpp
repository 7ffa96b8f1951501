#include "platform/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace curb {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::filesystem::path& file) {
  if (fd_ >= 0) ::close(fd_);
  error_.clear();
  // O_NONBLOCK: a FIFO without a reader is refused at once rather than waited on.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 && error_.empty()) error_ = "the file is not open";
  if (!error_.empty()) return false;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the file is not open";
    return false;
  }
  // Some file systems report a full disk only when the data leaves the cache. A device or a pipe
  // cannot be synced (EINVAL), which is no failure of ours.
  if (error_.empty() && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) error_ = std::strerror(errno);
  if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
  fd_ = -1;
  return error_.empty();
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* why) {
  OutputFile out;
  if (!out.Open(file)) {
    if (why) *why = out.error();
    return false;
  }
  if (out.Write(bytes) && out.Close()) return true;
  out.Close();
  if (why) *why = out.error();
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
  return false;
}

}  // namespace curb
