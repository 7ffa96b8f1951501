#pragma once
// The one debug log: every line goes to stderr, to "curbline.log" in the data folder once
// that is opened, and to any sink a test attaches. Game texts are logged exactly as they stand;
// what is not printable (a newline, an escape or other control character, bytes that are not
// UTF-8), which could only come from outside input, is written as a visible escape, so that every
// line written is one printable line and no input can forge another. A line that repeats the one
// before it is not written again to stderr or the file but counted ("... (repeated N more times)"),
// and the file is capped (rotated to one older part), so nothing can grow the log without bound;
// sinks still receive every line.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace curb {

enum class LogLevel { Info, Warning, Error };

namespace Log {

/// Writes one line at info level ("Debug.Log" of the game's texts).
void Info(std::string_view line);
/// Writes one line at warning level.
void Warning(std::string_view line);
/// Writes one line at error level; reserved for faults the player or developer must see.
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

/// Largest size of the log file before it is renamed to "<file>.1" (replacing an older one) and
/// started afresh.
inline constexpr size_t kMaxFileBytes = size_t{8} << 20;

/// Also appends every later line to this file (created if missing), never through a link: a link in
/// its place is moved aside with one line and a fresh file started. Returns false, with the reason
/// in `why`, if it cannot be opened or is not a regular file (a FIFO is refused without waiting).
bool OpenFile(const std::filesystem::path& file, std::string* why = nullptr);
/// Writes a pending repeat count and stops writing to the file.
void CloseFile();
/// Sets the rotation size of the file (tests); kMaxFileBytes by default.
void SetFileLimit(size_t bytes);
/// Turns the stderr copy on or off (on by default; tests turn it off to keep output short).
void SetStderr(bool on);

/// `line` as one printable line: \n, \r and \t as those two-character escapes, other control
/// bytes and bytes that are not UTF-8 as \xHH, C1 controls and line separators as \uHHHH.
std::string Printable(std::string_view line);

using Sink = std::function<void(LogLevel, std::string_view)>;
/// Adds a receiver of every line; returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);

}  // namespace Log

/// Collects log lines while it lives; tests read them through it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  /// True if some line equals `line` exactly.
  bool Has(std::string_view line) const;
  /// True if some line contains `part`.
  bool Contains(std::string_view part) const;
  /// How many lines equal `line` exactly.
  int Count(std::string_view line) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace curb
