/*
 * Runs libcurl transfers on a pool of worker threads and passes the results to the main thread.
 * Start queues a job, a worker takes it and blocks in Fetch, and Finish posts a closure that fills
 * the Download, completes its signal and then calls the callback. The job queue, the busy count,
 * the list of running cancel flags and the stop flag are shared under one mutex. A cancel flag is
 * atomic, since the main thread sets it while a worker's transfer polls it.
 */
#include "platform/net/Download.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/core/MainThreadQueue.h"

namespace curb::net {

namespace {

void GlobalInit() {
  // A function-local static is initialised once even when threads race, so curl_global_init runs a
  // single time.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancelled = nullptr;
};

// libcurl calls this for each piece of the body. With maxBytes 100 and 90 bytes held, a piece of
// 20 is refused whole and the body stays at 90.
size_t OnBytes(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancelled && t->cancelled->load() ? 1 : 0;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Error texts end up in the log: keep them to one printable line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

}  // namespace

Response Fetch(const Request& request, const std::atomic<bool>* cancelled) {
  Response r;
  const bool isFile = StartsWith(request.url, "file://");
  if (!isFile && !StartsWith(request.url, "http://") && !StartsWith(request.url, "https://")) {
    r.error = "unsupported address (only http, https and file)";
    return r;
  }
  if (request.method != "GET" && request.method != "POST") {
    r.error = "unsupported method " + OneLine(request.method);
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  Transfer t;
  t.maxBytes = request.maxBytes;
  t.cancelled = cancelled;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());

  // The lower bound gives 1 ms; a value of 0 would mean no overall time limit to libcurl.
  const long timeoutMs = long(std::clamp(request.timeoutSeconds, 0.001, 3600.0) * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may move us to another web address, never onto the player's own files.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(std::max(request.maxRedirects, 0)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for timeouts, which do not mix with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  // Refuses early when the size is announced up front; OnBytes enforces the limit when it is not.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "curbline");
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    // libcurl keeps only this pointer, so the request body must stay unchanged until the transfer
    // ends. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  }

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  if (type) r.contentType = type;

  // Files have no HTTP status, so one is made up from the result code; this lets the range check
  // below serve both kinds.
  if (isFile) status = code == CURLE_OK ? 200 : code == CURLE_FILE_COULDNT_READ_FILE ? 404 : 0;
  r.status = status;
  // Checked first because a refusal by OnBytes otherwise shows up as a plain write error.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "larger than " + std::to_string(request.maxBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.error = "cancelled";
  } else if (code != CURLE_OK) {
    r.error = OneLine(errorText[0] ? errorText : curl_easy_strerror(code));
  } else if (status < 200 || status > 299) {
    r.error = "status " + std::to_string(status);
  } else {
    r.ok = true;
  }
  // Moved out on failure too: an error status keeps the server's body, and an aborted transfer
  // keeps what had arrived.
  r.body = std::move(t.body);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

Downloader::Downloader(MainThreadQueue& queue, int workers) : queue_(queue) {
  GlobalInit();
  workers = std::clamp(workers, 1, 16);
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

Downloader::~Downloader() {
  {
    // The stop flag changes under the mutex so that a worker about to wait cannot miss the
    // wake-up. Queued jobs are dropped, and running ones end through their cancel flags, which
    // keeps the joins short.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Job& j : jobs_) j.download->cancelled_->store(true);
    for (auto& flag : running_) flag->store(true);
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

std::shared_ptr<Download> Downloader::Start(Request request, std::function<void(const Response&)> onDone) {
  auto download = std::make_shared<Download>();
  download->onDone_ = std::move(onDone);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(request), download});
    ++started_;
  }
  wake_.notify_one();
  // Waits for the whole queue, not just this transfer, after the lock above is released.
  if (repeatable_) WaitIdle();
  return download;
}

void Downloader::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void Downloader::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted in the same locked step that empties the queue, so WaitIdle cannot see the job as
      // neither queued nor running.
      ++busy_;
      running_.push_back(job.download->cancelled_);
    }
    Response response = Fetch(job.request, job.download->cancelled_.get());
    Finish(job, std::move(response));
  }
}

void Downloader::Finish(Job& job, Response response) {
  // The download object is touched only on the main thread: the worker hands over its last reference
  // with the result, so even the callback is destroyed there.
  auto flag = job.download->cancelled_;
  queue_.Post([download = std::move(job.download), response = std::move(response)]() mutable {
    // Tested again on the main thread, so a Cancel made after the transfer ended but before this
    // runs still suppresses the callback.
    if (download->cancelled()) return;
    download->response_ = std::move(response);
    download->done_ = true;
    download->signal_.Complete();
    if (download->onDone_) download->onDone_(download->response_);
  });
  {
    // The busy count drops only after the post, so when WaitIdle returns the results are already
    // in the queue.
    std::lock_guard lock(mutex_);
    --busy_;
    std::erase(running_, flag);
  }
  idle_.notify_all();
}

}  // namespace curb::net
