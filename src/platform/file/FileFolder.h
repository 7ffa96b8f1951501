#pragma once
// One folder of plain files addressed by bare file names (the promotion image cache). Every
// operation refuses a name that could leave the folder (a separator, "..", a control character)
// and touches only regular files directly inside it: links are never followed, read, written
// through or swept, and sub-folders are never entered.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curb {

using FileTime = std::filesystem::file_time_type;

/// True for a name that names a file directly in a folder: 1..255 bytes, no '/', '\\' or control
/// characters, not "." or "..", and no ".." inside.
bool IsPlainFileName(std::string_view name);

class FileFolder {
 public:
  enum class Result { Ok, Missing, IoError, Refused };

  explicit FileFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& path() const { return folder_; }
  /// The full path of `name` inside the folder ("" for a refused name).
  std::string PathOf(std::string_view name) const;

  /// A regular file (not a link) of that name exists directly in the folder.
  bool HasFile(std::string_view name) const;
  /// All bytes of the file; nothing (with `why`) when missing, refused, unreadable or above maxBytes.
  std::optional<std::string> Read(std::string_view name, size_t maxBytes, std::string* why) const;
  /// Replaces the file with `bytes` (written aside and renamed, so a crash never leaves half a file
  /// under the name). Creates the folder when missing. False with `why` on failure.
  bool Write(std::string_view name, std::string_view bytes, std::string* why) const;
  /// Deletes the file; a missing file is fine.
  bool Remove(std::string_view name, std::string* why) const;
  /// Sets the file's last-write time. IoError for a failing disk, Refused for a name or file that
  /// may not be touched (or no permission), Missing when it is gone.
  Result SetLastWriteTime(std::string_view name, FileTime when, std::string* why) const;

  struct Entry {
    std::string name;
    FileTime lastWrite;
  };
  /// Regular files directly in the folder with their last-write times; links and folders are left
  /// out. Nothing, with `why`, when the folder cannot be listed (a missing folder lists empty).
  std::optional<std::vector<Entry>> List(std::string* why) const;

  /// Deletes every listed file whose last-write time plus `maxAge` is at or before `now`; returns
  /// how many went, or nothing (with `why`) when the folder cannot be listed. A file that cannot be
  /// deleted is passed over (the first such reason in `why`, else `why` is cleared).
  std::optional<int> Sweep(FileTime now, std::chrono::seconds maxAge, std::string* why) const;

 private:
  /// The folder itself must be a real folder, not a link to one elsewhere.
  bool FolderUsable(std::string* why) const;
  std::filesystem::path folder_;
};

}  // namespace curb
