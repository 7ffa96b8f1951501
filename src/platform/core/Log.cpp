/*
 * Turns each log call into one escaped line and hands it to stderr, the open log file and the
 * registered sinks, in that order. Info, Warning and Error just pick a level; Write does the work
 * and escapes through Printable before it takes the lock. File handle, stderr switch and sinks sit
 * in one process-wide state behind one mutex, so lines from different threads come out one after
 * another. LogCapture is a sink that gathers lines for as long as it lives.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace curb {
namespace {

// The log is the one piece of the platform that worker threads may touch (SDK callbacks log),
// so it carries its own lock.
struct LogState {
  std::mutex mutex;
  int file = -1;
  bool toStderr = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};

// A function-local static is built on first use, under the language's own thread guard, so logging
// works even from another static's constructor.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

namespace Log {

// The lock is held while sinks run and the mutex is not recursive, so a sink must not log, add or
// remove sinks. Sinks get the level separately, without the prefix, and must copy the line to keep
// it.
void Write(LogLevel level, std::string_view raw) {
  const std::string escaped = Printable(raw);
  const std::string_view line = escaped;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.toStderr) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
  }
  if (s.file >= 0) {
    // One write per line: O_APPEND keeps lines whole when two processes share the file.
    const std::string out = Prefix(level) + escaped + '\n';
    // A short write goes on from the first unwritten byte, and an interrupted one is repeated.
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(s.file, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a full disk loses log lines, never the game
      done += static_cast<size_t>(n);
    }
  }
  for (auto& [id, sink] : s.sinks) sink(level, line);
}

std::string Printable(std::string_view line) {
  auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x7f; };
  if (std::all_of(line.begin(), line.end(), plain)) return std::string(line);
  std::string out;
  out.reserve(line.size() + 16);
  auto hex = [&](const char* format, unsigned value) {
    char buf[12];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
  };
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (plain(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence of 2 to 4 bytes (no overlong forms, no surrogates).
    size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3 A9: 3,
    // then 3 * 64 + 0x29 = 0xE9.
    unsigned cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
      // Past the end the byte counts as 0, which is no continuation byte, so a cut-off sequence is
      // rejected without reading beyond the line.
      const unsigned char d = i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0;
      if ((d & 0xc0) != 0x80) {
        len = 0;
        break;
      }
      cp = (cp << 6) | (d & 0x3f);
    }
    // Two-byte forms need no such check, since the lead range starting at 0xc2 already excludes
    // overlong ones.
    if (len == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) len = 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) len = 0;
    if (len == 0) {
      // Only the lead byte is consumed, so what follows is judged afresh: E2 41 becomes \xE2
      // followed by A.
      hex("\\x%02X", c);
      ++i;
    } else if (cp <= 0x9f || cp == 0x2028 || cp == 0x2029) {
      hex("\\u%04X", cp);  // C1 controls and line separators end or steer a terminal's line too
      i += len;
    } else {
      out.append(line.substr(i, len));
      i += len;
    }
  }
  return out;
}

void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

// The previous file is closed before the new one is tried, so a failed call leaves the log without
// a file.
bool OpenFile(const std::filesystem::path& file, std::string* why) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
  // O_NONBLOCK: a FIFO without a reader fails at once instead of holding up the start.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  struct stat st {};
  std::string reason;
  if (fd < 0) {
    reason = std::strerror(errno);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "is not a regular file";
    ::close(fd);
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.file = fd;
    return true;
  }
  if (why) *why = reason;
  return false;
}

void CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
}

void SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

// Ids count up and are not handed out again after removal. The map is ordered by id, so sinks
// receive a line in the order they were added.
int AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

// Waits for a Write in progress, so once this returns the sink is neither running nor called
// again. An unknown id does nothing.
void RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

}  // namespace Log

LogCapture::LogCapture()
    : id_(Log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {}

// Unregisters before lines_ is destroyed, because the sink holds a raw pointer to this object.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Has(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

bool LogCapture::Contains(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int LogCapture::Count(std::string_view line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace curb
