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

#include "platform/core/DataFile.h"

namespace curb {
namespace {

// The log is the one piece of the platform that worker threads may touch (SDK callbacks log),
// so it carries its own lock.
struct LogState {
  std::mutex mutex;
  int file = -1;
  std::filesystem::path path;
  size_t fileBytes = 0;  // of the open file, to rotate it at the limit
  size_t fileLimit = Log::kMaxFileBytes;
  bool toStderr = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
  std::string last;   // the last line written, with its level's prefix
  long repeats = 0;   // how often it came again since, not yet written

  ~LogState() {
    FlushRepeats();
    if (file >= 0) ::close(file);
  }

  void Emit(const std::string& line) {
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (file < 0) return;
    // One write per line: O_APPEND keeps lines whole when two processes share the file.
    const std::string out = line + '\n';
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(file, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a full disk loses log lines, never the game
      done += static_cast<size_t>(n);
      fileBytes += static_cast<size_t>(n);
    }
    if (fileBytes >= fileLimit) Rotate();
  }

  void FlushRepeats() {
    if (repeats == 0) return;
    const long n = repeats;
    repeats = 0;
    Emit(last + " (repeated " + std::to_string(n) + (n == 1 ? " more time)" : " more times)"));
  }

  // The file keeps one older part beside it, so the log on disk stays under twice the limit.
  void Rotate() {
    ::close(file);
    file = -1;
    std::error_code ec;
    const std::filesystem::path old = path.string() + ".1";
    std::filesystem::rename(path, old, ec);
    // Where the old part cannot be replaced (a folder in its place), the file starts again empty.
    file = OpenDataFile(path, O_WRONLY | O_APPEND | O_CREAT | (ec ? O_TRUNC : 0), nullptr);
    fileBytes = 0;
  }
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

void Write(LogLevel level, std::string_view raw) {
  const std::string escaped = Printable(raw);
  std::string line = Prefix(level) + escaped;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // A line that comes again at once (a warning every frame, a track that presses a missing button a
  // million times) is counted, and the count written when another line comes or the log closes.
  if (line == s.last) {
    ++s.repeats;
  } else {
    s.FlushRepeats();
    s.Emit(line);
    s.last = std::move(line);
  }
  for (auto& [id, sink] : s.sinks) sink(level, escaped);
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

bool OpenFile(const std::filesystem::path& file, std::string* why) {
  LogState& s = State();
  std::unique_lock lock(s.mutex);
  s.FlushRepeats();
  s.last.clear();  // a new file starts with its first line, whatever came before
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
  const int flags = O_WRONLY | O_APPEND | O_CREAT;
  std::string reason;
  int fd = OpenDataFile(file, flags, &reason);
  // A link (or a second name) in the log's place is set aside and a fresh log started, so no line is
  // ever written into a file elsewhere.
  std::string movedNote;
  const std::string problem = DataFileProblem(file);
  if (fd < 0 && (problem == "is a symbolic link" || problem == "has another hard link")) {
    std::string error;
    const std::filesystem::path moved = MoveAsideDamaged(file, {}, &error);
    if (moved.empty()) {
      reason = problem + " and cannot be moved aside (" + error + ")";
    } else {
      fd = OpenDataFile(file, flags, &reason);
      movedNote = "log: " + file.string() + " " + problem + "; moved it to " + moved.string() + " and started a fresh log";
    }
  }
  if (fd < 0) {
    if (why) *why = reason;
    return false;
  }
  struct stat st {};
  s.file = fd;
  s.path = file;
  s.fileBytes = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  if (s.fileBytes >= s.fileLimit) s.Rotate();
  lock.unlock();
  if (!movedNote.empty()) Warning(movedNote);
  return true;
}

void CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.FlushRepeats();
  if (s.file >= 0) ::close(s.file);
  s.file = -1;
}

void SetFileLimit(size_t bytes) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.fileLimit = bytes;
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
