#pragma once
// Downloads over http and https on worker threads (libcurl), and local files where the request's
// scope opens a folder (see AddressScope). Results are handed to the main thread through the engine's
// MainThreadQueue, so game code never sees another thread:
//
//   auto d = engine.downloads().Start({.url = feedUrl, .share = net::Share::Promotion,
//                                      .scope = net::AddressScope::OfSource(feedUrl, false)});
//   co_await *d;                        // in a Sequence
//   if (d->response().ok) Parse(d->response().body);
//
// Each client (ads, analytics, promotion) has workers and a queue of its own, so one slow server
// delays only its own client's work.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Image.h"
#include "platform/net/AddressScope.h"
#include "platform/time/Sequence.h"

namespace curb {
class MainThreadQueue;
}

namespace curb::net {

/// Whose work a transfer is: each share has its own workers and queue.
enum class Share { General, Ads, Analytics, Promotion };
inline constexpr size_t kShareCount = 4;

struct Request {
  std::string url;                   ///< http:// or https://; file:/// only inside the scope's folder
  std::string method = "GET";        ///< "GET" or "POST"
  std::string body;                  ///< POST body
  std::vector<std::string> headers;  ///< "Name: value"
  double timeoutSeconds = 10;        ///< the whole transfer, connection included
  size_t maxBytes = 8u << 20;        ///< a larger body fails
  int maxRedirects = 5;              ///< redirects go to http or https only
  Share share = Share::General;
  AddressScope scope;                ///< the web only, unless a file:/// source of the player's opens its folder
  std::optional<ImageBudget> decode; ///< decode a complete body as a PNG or JPEG picture, on the worker
};

struct Response {
  bool ok = false;          ///< complete, and status 200..299 (file: read completely)
  long status = 0;          ///< HTTP status; file: 200 read, 404 missing
  std::string error;        ///< one printable line when !ok
  std::string body;
  std::string contentType;  ///< as the server said; empty for files
  bool timedOut = false;    ///< ended by its time-out
  /// With Request::decode and an ok answer: the picture, or null with the reason in imageError.
  std::shared_ptr<const Image> image;
  std::string imageError;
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
  /// `workers`: threads of each share, started with the share's first transfer.
  explicit Downloader(MainThreadQueue& queue, int workers = 2);
  ~Downloader();  ///< cancels what runs and what waits, and joins the workers (within a fraction of a second)
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  /// Runs off the main thread; `onDone` (optional) runs on the main thread when it ends.
  std::shared_ptr<Download> Start(Request request, std::function<void(const Response&)> onDone = {});
  /// Decodes bytes already in hand (a cache file) on the share's workers; the result comes back as a
  /// download's would, `ok` with the picture in `image` (or null with `imageError`).
  std::shared_ptr<Download> StartDecode(std::string bytes, ImageBudget budget, Share share,
                                        std::function<void(const Response&)> onDone = {});
  /// Repeatable (headless, timed) runs: the engine waits (WaitIdle) before each hand-over pass for
  /// every transfer started before it, so a result lands in the same frame on every machine; a share
  /// then takes its transfers one at a time in the order started. The wait
  /// is bounded: once a transfer of a share has ended by its time-out, or the share's slow answers
  /// (each a tenth of its time-out or more) have taken a time-out's worth together, its later
  /// transfers of the run fail at once as timed out: each share waits about one time-out per run.
  void SetRepeatable(bool on);
  bool repeatable() const { return repeatable_; }
  /// Blocks until every started transfer has ended and its result is posted; repeatable runs post
  /// them here, in the order the transfers were started (hand-over, tests).
  void WaitIdle();
  /// Transfers started since construction (benchmarks count network use with it).
  size_t started() const { return started_; }

 private:
  struct Job {
    Request request;
    std::optional<std::string> bytes;  ///< a decode of bytes in hand, no transfer
    std::shared_ptr<Download> download;
    size_t seq = 0;                    ///< start order
  };
  struct Lane {
    std::deque<Job> jobs;
    std::vector<std::thread> workers;
    size_t busy = 0;
    double waited = 0;   ///< repeatable runs: seconds this share's transfers took
    bool spent = false;  ///< repeatable runs: it waited a time-out's worth already
  };
  std::shared_ptr<Download> Queue(Job job, Share share);
  void WorkerLoop(Lane& lane);
  void Finish(Lane& lane, Job& job, Response response, double seconds);
  bool Idle() const;

  MainThreadQueue& queue_;
  int workersPerShare_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::array<Lane, kShareCount> lanes_;
  std::vector<std::shared_ptr<std::atomic<bool>>> running_;
  std::map<size_t, std::function<void()>> finished_;  ///< repeatable runs: results held for WaitIdle, by start order
  bool stopping_ = false;
  std::atomic<bool> repeatable_ = false;
  size_t started_ = 0;
};

/// Runs one transfer on the calling thread (the workers use it; tools may too). `cancelled` may be
/// null; once set, the transfer ends within a twentieth of a second.
Response Fetch(const Request& request, const std::atomic<bool>* cancelled);

}  // namespace curb::net
