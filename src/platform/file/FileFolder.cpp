/*
 * Reads, writes, deletes, lists and ages out the regular files directly inside one folder. The
 * operations that take a name check it first, then look at the folder without following a link in
 * its place, and only then touch the file. Nothing is remembered between calls except the folder's
 * path, so each call judges the disk afresh and none has to come before another. A missing folder
 * counts as an empty one, and writing creates it.
 */
#include "platform/file/FileFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/FileRead.h"

namespace curb {
namespace fs = std::filesystem;

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  // The bytes are taken as unsigned: as signed char, those from 0x80 up would be negative, fall
  // below 0x20 and get every UTF-8 name refused.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

std::string FileFolder::PathOf(std::string_view name) const {
  if (!IsPlainFileName(name)) return {};
  return (folder_ / std::string(name)).string();
}

bool FileFolder::FolderUsable(std::string* why) const {
  std::error_code ec;
  // symlink_status does not follow a link in the last part of the path, so a link to a directory
  // shows up as a link and is turned away below.
  auto st = fs::symlink_status(folder_, ec);
  if (ec || st.type() == fs::file_type::not_found) {
    if (why) *why = "folder " + folder_.string() + " does not exist";
    return false;
  }
  if (st.type() != fs::file_type::directory) {
    if (why) *why = folder_.string() + " is not a plain folder";
    return false;
  }
  return true;
}

bool FileFolder::HasFile(std::string_view name) const {
  if (!IsPlainFileName(name) || !FolderUsable(nullptr)) return false;
  std::error_code ec;
  return fs::symlink_status(folder_ / std::string(name), ec).type() == fs::file_type::regular;
}

std::optional<std::string> FileFolder::Read(std::string_view name, size_t maxBytes, std::string* why) const {
  std::string reason;
  std::optional<std::string> bytes;
  if (!IsPlainFileName(name)) {
    reason = "refused file name";
  } else if (!HasFile(name)) {
    // HasFile is also false for a link, a subfolder or an unusable folder, so these give the same
    // reason.
    reason = "no file " + std::string(name);
  } else {
    // Not following links: one swapped in after the check is still not read through.
    bytes = ReadFileBounded(PathOf(name), maxBytes, reason, /*followLinks=*/false);
  }
  if (!bytes && why) *why = reason;
  return bytes;
}

bool FileFolder::Write(std::string_view name, std::string_view bytes, std::string* why) const {
  if (!IsPlainFileName(name)) {
    if (why) *why = "refused file name";
    return false;
  }
  std::error_code ec;
  // A failure to create the folder is not looked at here, since FolderUsable then finds it missing
  // and gives the reason.
  if (fs::symlink_status(folder_, ec).type() == fs::file_type::not_found) fs::create_directories(folder_, ec);
  if (!FolderUsable(why)) return false;
  const std::string target = PathOf(name);
  // The name aside must fit the file system's 255 bytes too, also for a name that itself just fits.
  const std::string aside = (folder_ / (std::string(name.substr(0, 250)) + ".part")).string();
  ::unlink(aside.c_str());
  // O_EXCL makes the open fail if anything has taken the name since the unlink, so the bytes only
  // go into a file created here.
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is turned into text before close and unlink, which may overwrite it.
      if (why) *why = std::string("cannot write: ") + std::strerror(errno);
      ::close(fd);
      ::unlink(aside.c_str());
      return false;
    }
    // A write may take only part: of 10 bytes, 4 taken leaves done at 4, and the next round offers
    // the remaining 6.
    done += static_cast<size_t>(n);
  }
  // The rename happens only after a successful close, and replaces the target in one step, so a
  // failed write leaves the earlier file as it was.
  if (::close(fd) != 0 || std::rename(aside.c_str(), target.c_str()) != 0) {
    if (why) *why = std::string("cannot finish: ") + std::strerror(errno);
    ::unlink(aside.c_str());
    return false;
  }
  return true;
}

bool FileFolder::Remove(std::string_view name, std::string* why) const {
  // This check must come first: PathOf gives an empty path for a refused name, and unlink would
  // answer that with ENOENT, which counts as success below.
  if (!IsPlainFileName(name)) {
    if (why) *why = "refused file name";
    return false;
  }
  if (!FolderUsable(nullptr)) return true;  // nothing can be there
  // unlink removes a link itself, never what it points at.
  if (::unlink(PathOf(name).c_str()) != 0 && errno != ENOENT) {
    if (why) *why = std::string("cannot delete: ") + std::strerror(errno);
    return false;
  }
  return true;
}

FileFolder::Result FileFolder::SetLastWriteTime(std::string_view name, FileTime when, std::string* why) const {
  if (!IsPlainFileName(name) || !FolderUsable(why)) return Result::Refused;
  std::error_code ec;
  const fs::path file = folder_ / std::string(name);
  auto type = fs::symlink_status(file, ec).type();
  if (type == fs::file_type::not_found) return Result::Missing;
  // Setting the time follows links, so a link is refused here before it can pass the change on to
  // its target.
  if (type != fs::file_type::regular) {
    if (why) *why = "not a plain file";
    return Result::Refused;
  }
  fs::last_write_time(file, when, ec);
  if (!ec) return Result::Ok;
  if (why) *why = ec.message();
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ? Result::Refused
                                                                                       : Result::IoError;
}

std::optional<std::vector<FileFolder::Entry>> FileFolder::List(std::string* why) const {
  std::vector<Entry> out;
  std::error_code ec;
  if (fs::symlink_status(folder_, ec).type() == fs::file_type::not_found) return out;
  if (!FolderUsable(why)) return std::nullopt;
  fs::directory_iterator it(folder_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Errors of a single entry are kept apart from ec, so a file that vanishes during the listing
    // is skipped and does not end the loop.
    std::error_code sec;
    if (it->symlink_status(sec).type() != fs::file_type::regular || sec) continue;
    auto when = fs::last_write_time(it->path(), sec);
    if (sec) continue;
    out.push_back({it->path().filename().string(), when});
  }
  // A failed step also ends the loop, so ec tells it from a normal end; a partial list is never
  // returned.
  if (ec) {
    if (why) *why = "cannot list " + folder_.string() + ": " + ec.message();
    return std::nullopt;
  }
  return out;
}

std::optional<int> FileFolder::Sweep(FileTime now, std::chrono::seconds maxAge, std::string* why) const {
  auto files = List(why);
  if (!files) return std::nullopt;
  int removed = 0;
  std::string first;
  for (const Entry& f : *files) {
    // A file exactly maxAge old goes: written at 100 s with a maxAge of 60 s, it stays at 159 and
    // is removed at 160.
    if (f.lastWrite + maxAge > now) continue;
    // The name came from the listing itself, so it is an entry of this folder whatever it holds (a
    // name the other operations refuse, "a..b" say, is still swept); one file that cannot go is
    // noted and the sweep goes on, so no single file keeps every later one from ageing out.
    if (f.name.empty() || f.name == "." || f.name == ".." || f.name.find('/') != std::string::npos) continue;
    if (::unlink((folder_ / f.name).c_str()) != 0 && errno != ENOENT) {
      if (first.empty()) first = "cannot delete " + f.name + ": " + std::strerror(errno);
      continue;
    }
    // A file that was already gone (ENOENT) is counted too.
    ++removed;
  }
  // A returned count does not mean that all went well: a non-empty reason here names the first
  // file that could not be deleted.
  if (why) *why = first;
  return removed;
}

}  // namespace curb
