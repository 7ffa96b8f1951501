#pragma once
// Files the game writes where the player asks (a screenshot, telemetry, a recorded drive): every
// write and the close are checked, and the data pushed to the disk before the close, so a full
// disk or a device that refuses bytes (/dev/full) is reported as the failure it is, never taken
// for success.

#include <filesystem>
#include <string>
#include <string_view>

namespace curb {

/// A file written front to back. After the first failed write nothing more is written, and every
/// later call reports the failure.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates or empties `file`; false, with error(), when it cannot be opened (a FIFO without a
  /// reader is refused at once rather than waited on).
  bool Open(const std::filesystem::path& file);
  /// Appends all of `bytes`; false once any write has failed.
  bool Write(std::string_view bytes);
  /// Pushes the data to the disk (where the file can take that) and closes; false if that, the
  /// close or any write failed.
  bool Close();
  /// The first failure in a few words ("No space left on device"); empty while all is well.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

/// Writes all of `bytes` as `file`. False, with the reason in `why`, when any part failed; a regular
/// file left half-written is then removed, so it is never taken for a whole one.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* why);

}  // namespace curb
