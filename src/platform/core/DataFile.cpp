/*
 * Checks, opens and sets aside data files without following a link at the file's own name. Problem
 * holds the rules for both the check by name and the check of an open descriptor; MoveAsideDamaged
 * gets a free name from Stamp and Taken before it renames anything.
 */
#include "platform/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace curb {
namespace fs = std::filesystem;

namespace {

// Folders are ruled out before the link count is read, since a folder commonly has more than one
// link.
std::string Problem(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_nlink > 1) return "has another hard link";
  return {};
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// symlink_status sees a dangling link as present, where a following check would report the name
// free and rename would then replace the link.
bool Taken(const fs::path& name, std::initializer_list<const char*> companions) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(name, ec))) return true;
  for (const char* suffix : companions) {
    if (fs::exists(fs::symlink_status(name.string() + suffix, ec))) return true;
  }
  return false;
}

}  // namespace

std::string DataFileProblem(const fs::path& file) {
  struct stat st {};
  // Empty also covers a failed lstat, so it does not prove that the file exists.
  if (::lstat(file.c_str(), &st) != 0) return {};
  return Problem(st);
}

int OpenDataFile(const fs::path& file, int flags, std::string* why) {
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    // Saved at once, because later calls may change errno.
    const int error = errno;
    // ELOOP is what O_NOFOLLOW gives for a link; say so plainly.
    if (why) *why = error == ELOOP ? "is a symbolic link" : std::strerror(error);
    return -1;
  }
  // Checking the descriptor rather than the name means the file judged is the one opened, even if
  // the name is replaced meanwhile.
  struct stat st {};
  std::string problem = ::fstat(fd, &st) != 0 ? std::strerror(errno) : Problem(st);
  if (!problem.empty()) {
    ::close(fd);
    if (why) *why = problem;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller owns the descriptor and must close it.
  return fd;
}

fs::path ResolvedFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path resolved = fs::canonical(folder, ec);
  return ec ? folder : resolved;
}

fs::path MoveAsideDamaged(const fs::path& file, std::initializer_list<const char*> companions, std::string* error) {
  const std::string base = file.string() + ".damaged-" + Stamp();
  fs::path target = base;
  // Stamps count whole seconds, so a second move in the same second finds the base taken and tries
  // "-2". Companions are tested too, so the whole set shares one name.
  for (int n = 2; Taken(target, companions); ++n) target = base + "-" + std::to_string(n);
  std::error_code ec, probe;
  // The file itself may be gone while a companion is what is damaged (a link left as its log).
  if (fs::exists(fs::symlink_status(file, probe)) || companions.size() == 0) fs::rename(file, target, ec);
  for (const char* suffix : companions) {
    const fs::path from = file.string() + suffix;
    // After a failed rename the remaining companions stay put, while those already renamed keep
    // their new names.
    if (!ec && fs::exists(fs::symlink_status(from, probe))) fs::rename(from, target.string() + suffix, ec);
  }
  if (!ec) return target;
  if (error) *error = ec.message();
  return {};
}

}  // namespace curb
