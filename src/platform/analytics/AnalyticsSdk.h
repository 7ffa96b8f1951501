#pragma once
// The analytics SDK of the game. Events (a name and text parameters, in order) are kept durably in
// "analytics.sqlite3" in the data folder and appended as JSON lines to "analytics.jsonl", so a
// player can read what is collected. Only when a collector address is set are they sent: POSTed
// in batches of JSON, retried with a capped backoff, and deleted from the queue only after the
// collector accepted the batch. Each event carries a unique id, so a batch sent again after a
// crash is counted once by the collector. Both files are opened without following links: a link in
// their place is moved aside with one line and never written through.
//
// Dependency check status codes: 0 ready (the data folder is writable and the event queue opens),
// 1 the data folder is not writable, 2 the event queue cannot be opened.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"

struct sqlite3;

namespace curb::analytics {

struct Parameter {
  std::string name;
  std::string value;
};

enum DependencyStatus : int { kAvailable = 0, kFolderNotWritable = 1, kQueueUnavailable = 2 };

/// How batches travel to the collector: `done(true)` once it answered 2xx, on the main thread.
class BatchSender {
 public:
  virtual ~BatchSender() = default;
  virtual void Send(const std::string& url, const std::string& body, std::function<void(bool accepted)> done) = 0;
};

struct AnalyticsOptions {
  std::filesystem::path dataDir;
  std::string collectorUrl;     ///< empty: nothing leaves the machine
  int batchSize = 50;           ///< events per POST
  double firstRetrySeconds = 1; ///< backoff after a failed POST, doubling
  double maxRetrySeconds = 60;
};

class AnalyticsSdk : public EngineSystem {
 public:
  /// Adds itself to `engine`. `sender` may be null when no collector is set.
  AnalyticsSdk(Engine& engine, AnalyticsOptions options, std::unique_ptr<BatchSender> sender);
  ~AnalyticsSdk() override;
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  static AnalyticsSdk* Of(const Engine& engine);

  /// Checks the data folder and the queue on a worker thread; `continuation` gets the status on
  /// the main thread in a later frame.
  void CheckAndFixDependenciesAsync(std::function<void(int status)> continuation);
  /// Collection switch: off (the default) drops events.
  void SetAnalyticsCollectionEnabled(bool on);
  bool collectionEnabled() const { return enabled_; }
  /// Queues one event; dropped while collection is off.
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

  /// Events waiting in the queue.
  int queued() const;
  /// A POST is under way.
  bool sending() const { return sending_; }
  /// The event as its JSON line (without the line end).
  static std::string EventJson(const std::string& id, double unixSeconds, const std::string& name,
                               const std::vector<Parameter>& parameters);

  void LateFrame() override;

 private:
  bool OpenQueue();
  void SendNextBatch();
  void AppendLine(const std::string& line);

  Engine& engine_;
  AnalyticsOptions options_;
  std::unique_ptr<BatchSender> sender_;
  sqlite3* db_ = nullptr;
  bool queueBroken_ = false;
  int linesFd_ = -1;  // analytics.jsonl, opened at the first event
  bool linesBroken_ = false;
  bool enabled_ = false;
  bool sending_ = false;
  bool sessionLogged_ = false;
  bool mayHaveUnsent_ = true;  // false once the queue was found empty, until the next event
  double retryAt_ = 0;
  double retryDelay_ = 0;
  std::string runId_;
  uint64_t sequence_ = 0;
  std::thread checker_;
  // The check's result travels to the main thread through this slot: written by the worker before
  // it sets checkDone_, read by the main thread only after it has seen checkDone_ and joined.
  int checkStatus_ = -1;
  std::atomic<bool> checkDone_{false};
  std::function<void(int)> continuation_;
};

}  // namespace curb::analytics

namespace curb::net {
class Downloader;
}

namespace curb::analytics {

/// Sends batches as JSON POSTs over the download layer; any 2xx answer counts as accepted.
class DownloadBatchSender : public BatchSender {
 public:
  explicit DownloadBatchSender(net::Downloader& downloads) : downloads_(downloads) {}
  void Send(const std::string& url, const std::string& body, std::function<void(bool accepted)> done) override;

 private:
  net::Downloader& downloads_;
};

}  // namespace curb::analytics
