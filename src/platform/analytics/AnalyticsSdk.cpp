/*
 * Keeps analytics events in an SQLite queue, copies each to a text file of JSON lines, and sends
 * the queue in batches to a collector. LogEvent opens the queue on first use and stores the event;
 * LateFrame later starts SendNextBatch when no batch is out and the retry time has come. Rows
 * leave the queue only after the sender reports success, so unsent events survive a restart. The
 * folder check runs on its own thread, and LateFrame joins it before handing over its result.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace curb::analytics {
namespace {

constexpr const char* kQueueFile = "analytics.sqlite3";
constexpr const char* kLinesFile = "analytics.jsonl";

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// True when `file` may be opened: a link (or a second hard link) in its place or its companions'
// is moved aside first with one line, so nothing is ever written through it.
bool SetLinksAside(const std::filesystem::path& file, std::initializer_list<const char*> companions) {
  std::string problem;
  // Only the first link found is kept for the message, as the file and its companions are moved
  // together anyway. Other problems DataFileProblem may name do not count here.
  auto look = [&](const std::filesystem::path& name) {
    const std::string why = DataFileProblem(name);
    if (problem.empty() && (why == "is a symbolic link" || why == "has another hard link"))
      problem = name.string() + " " + why;
  };
  look(file);
  for (const char* suffix : companions) look(file.string() + suffix);
  if (problem.empty()) return true;
  std::string error;
  const std::filesystem::path moved = MoveAsideDamaged(file, companions, &error);
  if (moved.empty()) {
    Log::Warning("analytics: " + problem + " and cannot be moved aside (" + error + "); it is left unused");
    return false;
  }
  Log::Warning("analytics: " + problem + "; moved it to " + moved.string() + " and started afresh");
  return true;
}

// Gives a connection the caller has to close, or null when any step fails.
sqlite3* OpenDb(const std::filesystem::path& file) {
  if (!SetLinksAside(file, {"-wal", "-shm"})) return nullptr;
  // SQLite's no-follow refuses a link anywhere in the path: the folder goes to it resolved.
  const std::filesystem::path real = ResolvedFolder(file.parent_path()) / file.filename();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(real.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db, 2000);
  // An existing table is kept along with the unsent events of earlier runs. AUTOINCREMENT never
  // gives a seq out twice, which the delete by range in SendNextBatch builds on.
  if (!Exec(db, "PRAGMA journal_mode=WAL") ||
      !Exec(db, "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, "
                "body TEXT NOT NULL)") ||
      !Exec(db, "SELECT count(*) FROM events")) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// 0 when the folder takes a file and the queue opens.
int CheckFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  // The error is not looked at, because a folder that could not be made shows up when mkstemp
  // fails.
  std::filesystem::create_directories(dir, ec);
  // A fresh name of its own (mkstemp never opens an existing name), so a link planted under the
  // probe's name is never written through.
  std::string probe = (dir / ".analytics-probe-XXXXXX").string();
  // Replaces the X's in `probe` itself, so the remove below gets the name really used.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return kFolderNotWritable;
  const bool wrote = ::write(fd, "ok", 2) == 2;
  ::close(fd);
  std::filesystem::remove(probe, ec);
  if (!wrote) return kFolderNotWritable;
  // Opens the real queue file, so a passing check has already created it with its table. The
  // connection is closed again, and OpenQueue makes its own.
  sqlite3* db = OpenDb(dir / kQueueFile);
  if (!db) return kQueueUnavailable;
  sqlite3_close(db);
  return kAvailable;
}

std::string RandomRunId() {
  std::random_device rd;
  std::uniform_int_distribution<uint64_t> d;
  // Sixteen hex digits and the closing zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(d(rd)));
  return buf;
}

}  // namespace

AnalyticsSdk::AnalyticsSdk(Engine& engine, AnalyticsOptions options, std::unique_ptr<BatchSender> sender)
    : engine_(engine), options_(std::move(options)), sender_(std::move(sender)), runId_(RandomRunId()) {
  engine_.AddSystem(this);
}

AnalyticsSdk::~AnalyticsSdk() {
  engine_.RemoveSystem(this);
  // The check writes to members of this object, and destroying a thread that is still joinable
  // would end the program.
  if (checker_.joinable()) checker_.join();
  if (db_) sqlite3_close(db_);
  if (linesFd_ >= 0) ::close(linesFd_);
}

AnalyticsSdk* AnalyticsSdk::Of(const Engine& engine) { return engine.FindSystem<AnalyticsSdk>(); }

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(int status)> continuation) {
  if (checker_.joinable()) checker_.join();  // a check still running from an earlier scene ends first
  // Replaces a continuation that LateFrame has not run yet, so that earlier one is never called.
  continuation_ = std::move(continuation);
  checkDone_.store(false);
  checker_ = std::thread([this, dir = options_.dataDir] {
    checkStatus_ = CheckFolder(dir);
    // The release store publishes the plain write to checkStatus_ above it; LateFrame reads the
    // flag with acquire.
    checkDone_.store(true, std::memory_order_release);
  });
}

bool AnalyticsSdk::OpenQueue() {
  if (db_) return true;
  // One failed open settles it for this object, so there is a single warning and no new attempt
  // with every event.
  if (queueBroken_) return false;
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  db_ = OpenDb(options_.dataDir / kQueueFile);
  if (!db_) {
    queueBroken_ = true;
    Log::Warning("analytics: the event queue " + (options_.dataDir / kQueueFile).string() +
                 " cannot be opened; events of this run are dropped");
  }
  return db_ != nullptr;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool on) {
  // Must come before the session event, which LogEvent would drop while collection is off.
  enabled_ = on;
  // What the SDK collects on its own: the start of a session, once per run.
  if (on && !sessionLogged_) {
    sessionLogged_ = true;
    LogEvent("session_start", {{"scene", engine_.sceneName()}});
  }
}

std::string AnalyticsSdk::EventJson(const std::string& id, double unixSeconds, const std::string& name,
                                    const std::vector<Parameter>& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  // Parameters form a list of name and value pairs rather than one object, so order and repeated
  // names are kept.
  for (const Parameter& p : parameters) params.push_back({{"name", p.name}, {"value", p.value}});
  nlohmann::ordered_json j = {{"id", id}, {"time", unixSeconds}, {"name", name}, {"params", params}};
  // Names and values are passed on as they are; bytes that are not UTF-8 are replaced, not refused.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  if (!enabled_ || !OpenQueue()) return;
  // The run id keeps ids from different runs apart where the counter alone would repeat; the table
  // refuses a duplicate id.
  const std::string id = runId_ + "-" + std::to_string(++sequence_);
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string line = EventJson(id, now, name, parameters);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO events(id, body) VALUES(?, ?)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, line.c_str(), -1, SQLITE_TRANSIENT);
    // Set before the insert is known to have worked. If nothing was stored, the next batch finds
    // no rows and clears it again.
    mayHaveUnsent_ = true;
    if (sqlite3_step(st) != SQLITE_DONE) Log::Warning("analytics: an event could not be queued: " + std::string(sqlite3_errmsg(db_)));
  }
  sqlite3_finalize(st);
  // Written whether or not the insert succeeded, and sending a batch does not remove it.
  AppendLine(line + '\n');
}

void AnalyticsSdk::AppendLine(const std::string& line) {
  const std::filesystem::path file = options_.dataDir / kLinesFile;
  if (linesFd_ < 0 && !linesBroken_) {
    std::string why;
    if (SetLinksAside(file, {})) linesFd_ = OpenDataFile(file, O_WRONLY | O_APPEND | O_CREAT, &why);
    if (linesFd_ < 0) {
      linesBroken_ = true;
      Log::Warning("analytics: cannot write " + file.string() + (why.empty() ? "" : " (" + why + ")") +
                   "; events of this run are not copied there");
      return;
    }
  }
  if (linesFd_ < 0) return;
  // A write may take only part of the line: if 60 of 100 bytes go out, the next round writes the
  // other 40 from offset 60.
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(linesFd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as an I/O error, or the loop could go on forever. The warning
    // comes before the close, which may change errno.
    if (n <= 0) {
      Log::Warning("analytics: cannot write " + file.string() + " (" + std::strerror(n < 0 ? errno : EIO) +
                   "); events of this run are not copied there");
      ::close(linesFd_);
      linesFd_ = -1;
      linesBroken_ = true;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

int AnalyticsSdk::queued() const {
  // Before the queue is opened the answer is 0, even if the file holds events of an earlier run.
  if (!db_) return 0;
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM events", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return n;
}

void AnalyticsSdk::SendNextBatch() {
  if (!OpenQueue()) return;
  sqlite3_stmt* st = nullptr;
  std::vector<int64_t> seqs;
  std::string body = "{\"events\":[";
  if (sqlite3_prepare_v2(db_, "SELECT seq, body FROM events ORDER BY seq LIMIT ?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(st, 1, options_.batchSize);
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!seqs.empty()) body += ',';
      seqs.push_back(sqlite3_column_int64(st, 0));
      // Each stored body is already JSON, so the texts are joined as they are: rows A and B give
      // {"events":[A,B]}.
      body += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
  }
  sqlite3_finalize(st);
  if (seqs.empty()) {
    mayHaveUnsent_ = false;  // asked again only after the next event
    return;
  }
  body += "]}";
  // Set before Send, so a sender that answers at once leaves it cleared and not stuck at true.
  sending_ = true;
  sender_->Send(options_.collectorUrl, body, [this, first = seqs.front(), last = seqs.back()](bool accepted) {
    sending_ = false;
    if (!accepted) {
      // Doubles the delay up to the maximum: with a first delay of 5 and a maximum of 60 seconds
      // it runs 5, 10, 20, 40, 60. The rows stay queued and go out again with the same ids.
      retryDelay_ = retryDelay_ <= 0 ? options_.firstRetrySeconds : std::min(options_.maxRetrySeconds, retryDelay_ * 2);
      retryAt_ = engine_.time().realtimeSinceStartup + retryDelay_;
      return;
    }
    retryDelay_ = 0;
    // Only what the collector took leaves the queue.
    sqlite3_stmt* del = nullptr;
    // Both ends are included. Events logged while the batch was out have higher numbers: after a
    // batch of 41 to 90, event 91 stays for the next one.
    if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE seq BETWEEN ? AND ?", -1, &del, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(del, 1, first);
      sqlite3_bind_int64(del, 2, last);
      sqlite3_step(del);
    }
    sqlite3_finalize(del);
  });
}

void AnalyticsSdk::LateFrame() {
  // A joinable thread doubles as the mark that a check has not been handed over yet.
  if (checker_.joinable()) {
    // Repeatable runs wait for the check, so its result lands in the same frame on every machine.
    const bool wait = engine_.config().repeatableLoads;
    if (wait || checkDone_.load(std::memory_order_acquire)) {
      checker_.join();
      // Moved out and cleared before the call, so the continuation may itself start a new check
      // without its own being overwritten.
      auto continuation = std::move(continuation_);
      continuation_ = {};
      if (continuation) continuation(checkStatus_);
    }
  }
  if (sender_ && mayHaveUnsent_ && !options_.collectorUrl.empty() && !sending_ &&
      engine_.time().realtimeSinceStartup >= retryAt_)
    SendNextBatch();
}

}  // namespace curb::analytics

#include "platform/net/Download.h"

namespace curb::analytics {

void DownloadBatchSender::Send(const std::string& url, const std::string& body, std::function<void(bool accepted)> done) {
  net::Request request;
  request.url = url;
  request.method = "POST";
  request.body = body;
  request.headers = {"Content-Type: application/json"};
  request.timeoutSeconds = 15;
  request.maxBytes = 64u << 10;
  request.share = net::Share::Analytics;
  // Success is judged by r.ok alone and the reply's content is not read. Any other outcome, a
  // time-out included, makes the caller keep the events and retry.
  downloads_.Start(std::move(request), [done = std::move(done)](const net::Response& r) { done(r.ok); });
}

}  // namespace curb::analytics
