#include "platform/net/Download.h"

#include <curl/curl.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>

#include "platform/core/FileRead.h"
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

// A file that the scope allows, read only when it is a regular file that really lies inside the
// folder (a link inside pointing out is refused), bounded, and without waiting on a pipe or device.
Response ReadLocal(const Request& request) {
  Response r;
  std::string path, why;
  if (!request.scope.Allows(request.url, &path, &why)) {
    r.error = why;
    return r;
  }
  auto real = [](const std::string& p) -> std::string {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(p.c_str(), nullptr), &free);
    return resolved ? std::string(resolved.get()) : std::string();
  };
  const std::string folder = real(request.scope.folder());
  const std::string file = real(path);
  if (file.empty()) {
    r.status = errno == ENOENT || errno == ENOTDIR ? 404 : 0;
    r.error = "no file " + OneLine(path);
    return r;
  }
  if (folder.empty() || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0 ||
      file[folder.size()] != '/') {
    r.error = OneLine(path) + " leads outside " + OneLine(request.scope.folder());
    return r;
  }
  // Some devices act when merely opened: anything but a regular file is refused before the open.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.error = OneLine(path) + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file");
    return r;
  }
  std::optional<std::string> bytes = ReadFileBounded(file, request.maxBytes, why, /*followLinks=*/false);
  if (!bytes) {
    r.error = OneLine(path) + " " + why;
    return r;
  }
  r.ok = true;
  r.status = 200;
  r.body = std::move(*bytes);
  return r;
}

void DecodeInto(Response& r, ImageBudget budget) {
  Image image = DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size()),
                                 &r.imageError, budget);
  if (!image.empty()) r.image = std::make_shared<const Image>(std::move(image));
}

}  // namespace

Response Fetch(const Request& request, const std::atomic<bool>* cancelled) {
  Response r;
  if (request.method != "GET" && request.method != "POST") {
    r.error = "unsupported method " + OneLine(request.method);
    return r;
  }
  if (StartsWith(request.url, "file:")) {
    if (request.method != "GET") {
      r.error = "a local file is only read";
      return r;
    }
    r = ReadLocal(request);
    if (r.ok && request.decode) DecodeInto(r, *request.decode);
    return r;
  }
  std::string why;
  if (!request.scope.Allows(request.url, nullptr, &why)) {
    r.error = why;
    return r;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!curl || !multi) {
    if (curl) curl_easy_cleanup(curl);
    if (multi) curl_multi_cleanup(multi);
    r.error = "cannot start a transfer";
    return r;
  }
  Transfer t;
  t.maxBytes = request.maxBytes;
  t.cancelled = cancelled;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());

  const long timeoutMs = long(std::clamp(request.timeoutSeconds, 0.001, 3600.0) * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Local files are read above, where the scope allows them; libcurl only ever speaks to the web.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A server may move us to another web address, never onto the player's own files.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(std::max(request.maxRedirects, 0)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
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
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  }

  // Driven in short polls rather than by curl_easy_perform, so that a cancel (the game quitting) is
  // seen within one poll even while a server sends nothing at all.
  CURLcode code = CURLE_OK;
  curl_multi_add_handle(multi, curl);
  for (int running = 1;;) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (!running) {
      int left = 0;
      CURLMsg* m = curl_multi_info_read(multi, &left);
      code = m && m->msg == CURLMSG_DONE ? m->data.result : CURLE_FAILED_INIT;
      break;
    }
    if (cancelled && cancelled->load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  if (type) r.contentType = type;

  r.status = status;
  r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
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
  r.body = std::move(t.body);
  curl_multi_remove_handle(multi, curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  curl_multi_cleanup(multi);
  if (r.ok && request.decode && !r.body.empty()) DecodeInto(r, *request.decode);
  return r;
}

Downloader::Downloader(MainThreadQueue& queue, int workers)
    : queue_(queue), workersPerShare_(std::clamp(workers, 1, 8)) {
  GlobalInit();
}

Downloader::~Downloader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Lane& lane : lanes_) {
      for (Job& j : lane.jobs) j.download->cancelled_->store(true);
      lane.jobs.clear();
    }
    for (auto& flag : running_) flag->store(true);
  }
  wake_.notify_all();
  for (Lane& lane : lanes_)
    for (std::thread& t : lane.workers) t.join();
}

void Downloader::SetRepeatable(bool on) {
  repeatable_ = on;
  if (!on) WaitIdle();  // hands over what was held for ordering
}

std::shared_ptr<Download> Downloader::Start(Request request, std::function<void(const Response&)> onDone) {
  const Share share = request.share;
  Job job{std::move(request), std::nullopt, std::make_shared<Download>()};
  job.download->onDone_ = std::move(onDone);
  return Queue(std::move(job), share);
}

std::shared_ptr<Download> Downloader::StartDecode(std::string bytes, ImageBudget budget, Share share,
                                                  std::function<void(const Response&)> onDone) {
  Job job{Request{.decode = budget}, std::move(bytes), std::make_shared<Download>()};
  job.download->onDone_ = std::move(onDone);
  return Queue(std::move(job), share);
}

std::shared_ptr<Download> Downloader::Queue(Job job, Share share) {
  auto download = job.download;
  {
    std::lock_guard lock(mutex_);
    Lane& lane = lanes_[static_cast<size_t>(share)];
    job.seq = started_++;
    lane.jobs.push_back(std::move(job));
    if (lane.workers.size() < size_t(workersPerShare_) && lane.jobs.size() > lane.workers.size() - lane.busy)
      lane.workers.emplace_back([this, &lane] { WorkerLoop(lane); });
  }
  wake_.notify_all();
  return download;
}

bool Downloader::Idle() const {
  return std::all_of(lanes_.begin(), lanes_.end(), [](const Lane& l) { return l.jobs.empty() && l.busy == 0; });
}

void Downloader::WaitIdle() {
  std::map<size_t, std::function<void()>> results;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return Idle(); });
    results.swap(finished_);
  }
  // Repeatable runs hand results over in the order their transfers were started, whichever client's
  // server answered first.
  for (auto& [seq, post] : results) queue_.Post(std::move(post));
}

void Downloader::WorkerLoop(Lane& lane) {
  for (;;) {
    Job job;
    bool skip = false;
    {
      std::unique_lock lock(mutex_);
      // Repeatable runs take a share's transfers one at a time, in the order started, so a server
      // sees the same order of questions on every machine.
      wake_.wait(lock, [&] { return stopping_ || (!lane.jobs.empty() && !(repeatable_ && lane.busy > 0)); });
      if (stopping_) return;
      job = std::move(lane.jobs.front());
      lane.jobs.pop_front();
      ++lane.busy;
      running_.push_back(job.download->cancelled_);
      skip = repeatable_ && lane.spent && !job.bytes;
    }
    Response response;
    const auto began = std::chrono::steady_clock::now();
    if (job.bytes) {
      response.ok = true;
      response.status = 200;
      response.body = std::move(*job.bytes);
      if (job.request.decode) DecodeInto(response, *job.request.decode);
    } else if (skip) {
      // A timed run waits for each of its frames' transfers; a share that has waited a time-out's
      // worth already (one transfer timed out, or slow answers added up to it) is not waited for
      // again: a dead server always ends the same way, on every machine.
      response.timedOut = true;
      response.error = "not tried: this timed run has waited a time-out for this client's server already";
    } else {
      response = Fetch(job.request, job.download->cancelled_.get());
    }
    const double seconds = job.bytes ? 0.0 : std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    Finish(lane, job, std::move(response), seconds);
  }
}

void Downloader::Finish(Lane& lane, Job& job, Response response, double seconds) {
  // The download object is touched only on the main thread: the worker hands over its last reference
  // with the result, so even the callback is destroyed there.
  auto flag = job.download->cancelled_;
  const bool timedOut = response.timedOut;
  const double timeout = job.request.timeoutSeconds;
  std::function<void()> post = [download = std::move(job.download), response = std::move(response)]() mutable {
    if (download->cancelled()) return;
    download->response_ = std::move(response);
    download->done_ = true;
    download->signal_.Complete();
    if (download->onDone_) download->onDone_(download->response_);
  };
  {
    // Posted (or held) before the worker counts as idle, so WaitIdle never returns ahead of a result.
    std::lock_guard lock(mutex_);
    if (repeatable_) {
      finished_.emplace(job.seq, std::move(post));
    } else {
      queue_.Post(std::move(post));
    }
    --lane.busy;
    if (repeatable_) {
      // Only slow answers count (a tenth of the time-out or more): the quick ones of a long run never
      // add up to a refusal.
      if (seconds >= timeout / 10) lane.waited += seconds;
      if (timedOut || lane.waited >= timeout) lane.spent = true;
    }
    std::erase(running_, flag);
  }
  idle_.notify_all();
  wake_.notify_all();
}

}  // namespace curb::net
