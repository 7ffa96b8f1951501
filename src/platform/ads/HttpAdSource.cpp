#include "platform/ads/HttpAdSource.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <nlohmann/json.hpp>

#include "platform/browser/Url.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/Download.h"

namespace curb::ads {
namespace {

constexpr size_t kImageCacheSize = 32;
constexpr size_t kMaxAnswerBytes = 256u << 10;
constexpr size_t kMaxImageBytes = 8u << 20;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

bool IsRewarded(Format f) { return f == Format::Rewarded || f == Format::RewardedInterstitial; }

FetchResult Failure(int code, std::string message) { return FetchResult{AdError{code, std::move(message)}, {}}; }

double Seconds(const nlohmann::json& j, const char* key, double fallback, bool& ok) {
  if (!j.contains(key)) return fallback;
  const nlohmann::json& v = j[key];
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 600) {
    ok = false;
    return fallback;
  }
  return v.get<double>();
}

}  // namespace

struct HttpAdSource::Shared {};

std::string ResolveCreativeUrl(const std::string& server, const std::string& address) {
  if (address.empty()) return {};
  if (StartsWith(address, "http://") || StartsWith(address, "https://") || StartsWith(address, "file:///"))
    return address;
  // A relative path stays inside the server's folder.
  if (address.find(':') != std::string::npos || address.front() == '/' || address.find("..") != std::string::npos ||
      address.find('\\') != std::string::npos)
    return {};
  return Trimmed(server) + "/" + address;
}

bool ParseCreative(const std::string& body, const AdQuery& query, int rotation, Creative& out, std::string& why) {
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return why = "the answer is not a JSON object", false;
  std::vector<const nlohmann::json*> candidates;
  if (doc.contains("creatives")) {
    if (!doc["creatives"].is_array()) return why = "\"creatives\" is not a list", false;
    for (const nlohmann::json& c : doc["creatives"]) {
      if (!c.is_object()) continue;
      if (query.format == Format::Banner && !query.size.smart) {
        if (c.value("width", 0) != query.size.width || c.value("height", 0) != query.size.height) continue;
      }
      candidates.push_back(&c);
    }
    if (candidates.empty()) return why = "no creative of that format and size", false;
  } else {
    candidates.push_back(&doc);
  }
  const nlohmann::json& c = *candidates[size_t(rotation) % candidates.size()];
  if (!c.contains("image") || !c["image"].is_string()) return why = "the creative has no \"image\" address", false;
  out.imageUrl = c["image"].get<std::string>();
  out.clickUrl = c.contains("click") && c["click"].is_string() ? c["click"].get<std::string>() : "";
  bool ok = true;
  out.displaySeconds = Seconds(c, "seconds", 5, ok);
  if (IsRewarded(query.format)) {
    const nlohmann::json* r = c.contains("reward") ? &c["reward"] : nullptr;
    if (!r || !r->is_object() || !r->contains("type") || !(*r)["type"].is_string() || !r->contains("amount") ||
        !(*r)["amount"].is_number())
      return why = "the rewarded creative has no \"reward\" with a type and an amount", false;
    out.reward = Reward{(*r)["type"].get<std::string>(), (*r)["amount"].get<double>()};
    out.watchSeconds = Seconds(c, "watchSeconds", out.displaySeconds, ok);
  }
  if (!ok) return why = "a time is not a number of seconds from 0 to 600", false;
  return true;
}

HttpAdSource::HttpAdSource(net::Downloader& downloads, MainThreadQueue& queue, std::string server, bool decodeOffThread,
                           double timeoutSeconds)
    : downloads_(downloads),
      queue_(queue),
      server_(Trimmed(std::move(server))),
      file_(StartsWith(server_, "file:///")),
      decodeOffThread_(decodeOffThread),
      timeoutSeconds_(timeoutSeconds),
      shared_(std::make_shared<Shared>()) {}

HttpAdSource::~HttpAdSource() {
  shared_.reset();  // answers and decodes that come later find nobody
  for (auto& f : decodes_) f.wait();
}

std::string HttpAdSource::RequestUrl(const AdQuery& q) const {
  if (file_) return server_ + "/" + std::string(FormatName(q.format)) + ".json";
  std::string url = server_ + "/ad?format=" + std::string(FormatName(q.format)) + "&unit=" + EncodeQueryComponent(q.unitId);
  if (q.npa) url += "&npa=" + EncodeQueryComponent(*q.npa);
  if (q.format == Format::Banner) {
    url += q.size.smart ? std::string("&size=smart")
                        : "&size=" + std::to_string(q.size.width) + "x" + std::to_string(q.size.height);
  }
  return url;
}

void HttpAdSource::Fetch(AdQuery query, Done done) {
  net::Request request;
  request.url = RequestUrl(query);
  request.timeoutSeconds = timeoutSeconds_;
  request.maxBytes = kMaxAnswerBytes;
  std::weak_ptr<Shared> alive = shared_;
  downloads_.Start(std::move(request), [this, alive, query = std::move(query), done = std::move(done)](const net::Response& r) mutable {
    if (alive.lock()) Answered(std::move(query), std::move(done), r);
  });
}

void HttpAdSource::Answered(AdQuery query, Done done, const net::Response& r) {
  if (file_ && r.status == 404) return done(Failure(AdError::kNoFill, "the inventory holds no " + std::string(FormatName(query.format))));
  if (!r.ok) return done(Failure(AdError::kNetwork, r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
  if (r.status == 204 || r.body.empty()) return done(Failure(AdError::kNoFill, "no fill"));
  std::string key = std::string(FormatName(query.format)) + " " + std::to_string(query.size.width) + "x" + std::to_string(query.size.height);
  Creative creative;
  std::string why;
  if (!ParseCreative(r.body, query, rotation_[key]++, creative, why))
    return done(Failure(AdError::kInternal, "the ad server's answer for unit " + query.unitId + " is unusable: " + why));
  const std::string resolved = ResolveCreativeUrl(server_, creative.imageUrl);
  if (resolved.empty())
    return done(Failure(AdError::kInternal, "the creative's image address \"" + creative.imageUrl + "\" is refused"));
  creative.imageUrl = resolved;
  FetchImage(std::move(creative), std::move(done));
}

void HttpAdSource::FetchImage(Creative creative, Done done) {
  if (auto it = images_.find(creative.imageUrl); it != images_.end()) {
    creative.image = it->second;
    // Answers always come later than the question, also from the cache.
    std::weak_ptr<Shared> alive = shared_;
    queue_.Post([alive, creative = std::move(creative), done = std::move(done)]() mutable {
      if (alive.lock()) done(FetchResult{std::nullopt, std::move(creative)});
    });
    return;
  }
  net::Request request;
  request.url = creative.imageUrl;
  request.timeoutSeconds = timeoutSeconds_;
  request.maxBytes = kMaxImageBytes;
  std::weak_ptr<Shared> alive = shared_;
  downloads_.Start(std::move(request), [this, alive, creative = std::move(creative), done = std::move(done)](const net::Response& r) mutable {
    if (!alive.lock()) return;
    if (!r.ok) return done(Failure(AdError::kNetwork, "the creative's image cannot be fetched: " + r.error));
    const std::string url = creative.imageUrl;
    if (!decodeOffThread_) {
      std::string why;
      auto image = std::make_shared<Image>(DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size()), &why));
      return Decoded(url, std::move(creative), std::move(done), image->empty() ? nullptr : image, why);
    }
    std::erase_if(decodes_, [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    decodes_.push_back(std::async(std::launch::async, [this, alive, body = r.body, url, creative = std::move(creative), done = std::move(done)]() mutable {
      std::string why;
      auto image = std::make_shared<Image>(DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), &why));
      std::shared_ptr<const Image> result = image->empty() ? nullptr : std::move(image);
      queue_.Post([this, alive, url, creative = std::move(creative), done = std::move(done), result, why]() mutable {
        if (alive.lock()) Decoded(url, std::move(creative), std::move(done), result, why);
      });
    }));
  });
}

void HttpAdSource::Decoded(const std::string& url, Creative creative, Done done, std::shared_ptr<const Image> image,
                           const std::string& why) {
  if (!image) return done(Failure(AdError::kInternal, "the creative's image " + url + " does not decode: " + why));
  images_[url] = image;
  imageOrder_.push_back(url);
  if (imageOrder_.size() > kImageCacheSize) {
    images_.erase(imageOrder_.front());
    imageOrder_.pop_front();
  }
  creative.image = std::move(image);
  done(FetchResult{std::nullopt, std::move(creative)});
}

bool HttpAdSource::Reachable() const {
  if (file_) return true;
  const std::string host = server_.substr(server_.find("//") + 2);
  if (StartsWith(host, "127.") || StartsWith(host, "localhost") || StartsWith(host, "[::1]")) return true;
  // Any interface but loopback that is up counts as a network.
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
}

}  // namespace curb::ads
