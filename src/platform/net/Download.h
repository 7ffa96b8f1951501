#pragma once
// Downloads over http, https and file:/// on worker threads (libcurl). Results are handed to the main
// thread through the engine's MainThreadQueue, so game code never sees another thread:
//
//   auto d = engine.downloads().Start({.url = feedUrl});
//   co_await *d;                        // in a Sequence
//   if (d->response().ok) Parse(d->response().body);

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/time/Sequence.h"

namespace curb {
class MainThreadQueue;
}

namespace curb::net {

struct Request {
  std::string url;                   ///< http://, https:// or file:/// (any other scheme fails)
  std::string method = "GET";        ///< "GET" or "POST"
  std::string body;                  ///< POST body
  std::vector<std::string> headers;  ///< "Name: value"
  double timeoutSeconds = 10;        ///< the whole transfer, connection included
  size_t maxBytes = 8u << 20;        ///< a larger body fails
  int maxRedirects = 5;              ///< redirects go to http or https only
};

struct Response {
  bool ok = false;          ///< complete, and status 200..299 (file: read completely)
  long status = 0;          ///< HTTP status; file: 200 read, 404 missing
  std::string error;        ///< one printable line when !ok
  std::string body;
  std::string contentType;  ///< as the server said; empty for files
};

/// One transfer, shared by whoever started it and the layer. Main thread only.
class Download {
 public:
  bool done() const { return done_; }
  /// Valid once done().
  const Response& response() const { return response_; }
  /// `co_await *download;` resumes in the sequence pass after the result arrived (at once if it has).
  Signal::Awaiter operator co_await() const { return signal_.operator co_await(); }
  /// The transfer stops soon; its callback will not run, and done() stays false.
  void Cancel() { cancelled_->store(true); }
  bool cancelled() const { return cancelled_->load(); }

 private:
  friend class Downloader;
  bool done_ = false;
  Response response_;
  Signal signal_;
  std::function<void(const Response&)> onDone_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

class Downloader {
 public:
  explicit Downloader(MainThreadQueue& queue, int workers = 4);
  ~Downloader();  ///< cancels what runs and joins the workers
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  /// Runs off the main thread; `onDone` (optional) runs on the main thread when it ends.
  std::shared_ptr<Download> Start(Request request, std::function<void(const Response&)> onDone = {});
  /// Repeatable (headless) runs: Start returns only when the transfer has ended, and the result is
  /// handed over in the next hand-over pass, so a run takes the same frames on every machine.
  void SetRepeatable(bool on) { repeatable_ = on; }
  bool repeatable() const { return repeatable_; }
  /// Blocks until every started transfer has ended and its result is posted (tests, shutdown).
  void WaitIdle();
  /// Transfers started since construction (benchmarks count network use with it).
  size_t started() const { return started_; }

 private:
  struct Job {
    Request request;
    std::shared_ptr<Download> download;
  };
  void WorkerLoop();
  void Finish(Job& job, Response response);

  MainThreadQueue& queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::vector<std::shared_ptr<std::atomic<bool>>> running_;
  size_t busy_ = 0;
  bool stopping_ = false;
  bool repeatable_ = false;
  size_t started_ = 0;
  std::vector<std::thread> workers_;
};

/// Runs one transfer on the calling thread (the workers use it; tools may too). `cancelled` may be null.
Response Fetch(const Request& request, const std::atomic<bool>* cancelled);

}  // namespace curb::net
