#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace curb {

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, size_t maxBytes, std::string& why) {
  // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  auto fail = [&](std::string reason) {
    ::close(fd);
    why = std::move(reason);
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (S_ISDIR(st.st_mode)) return fail("is a directory");
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(tooLarge);
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  char more[4096];
  // The file may change while it is read: read to its real end, never past the limit.
  for (;;) {
    const bool inPlace = got < bytes.size();
    const ssize_t n = inPlace ? ::read(fd, bytes.data() + got, bytes.size() - got) : ::read(fd, more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (n == 0) break;
    if (!inPlace) bytes.append(more, static_cast<size_t>(n));
    got += static_cast<size_t>(n);
    if (got > maxBytes) return fail(tooLarge);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace curb
