/*
 * Turns an ad query into a creative with a decoded picture in two steps: the answer of the server
 * or inventory file, then the image it names. Fetch leads to Answered, which parses the answer and
 * resolves the address, and FetchImage takes the picture from the cache or has it downloaded.
 * Decoded ends a download, good or bad, by answering the loads that wait for it. The maps carry no
 * lock, so workers leave them alone and results come in through the queue or Pump. Late callbacks
 * test a weak reference to shared_ before they touch the source.
 */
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
// With four bytes a pixel, a picture at the full 2560 x 1440 budget takes 14,745,600 bytes, so six
// fit under this bound and a seventh pushes the oldest out long before the count of 32 is reached.
constexpr size_t kImageCacheBytes = size_t{96} << 20;  // decoded pixels held at most
constexpr size_t kMaxAnswerBytes = 256u << 10;
constexpr size_t kMaxImageBytes = 8u << 20;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

bool IsRewarded(Format f) { return f == Format::Rewarded || f == Format::RewardedInterstitial; }

FetchResult Failure(int code, std::string message) { return FetchResult{AdError{code, std::move(message)}, {}}; }

// A missing key gives the fallback and leaves `ok` alone; a value that is no number or lies
// outside 0 to 600 clears it. `ok` is never set back to true, so a caller can read several times
// and test once.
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

// Holds nothing: only its lifetime counts, as callbacks keep a weak_ptr to it and do nothing once
// the source has dropped it.
struct HttpAdSource::Shared {};

std::string ResolveCreativeUrl(const std::string& server, const std::string& address) {
  if (address.empty()) return {};
  if (StartsWith(address, "http://") || StartsWith(address, "https://")) return address;
  // A local picture only from a file inventory (and the download keeps it inside that folder); what
  // a web server names comes from the web.
  if (StartsWith(address, "file:///")) return StartsWith(server, "file:///") ? address : std::string();
  // A relative path stays inside the server's folder.
  if (address.find(':') != std::string::npos || address.front() == '/' || address.find("..") != std::string::npos ||
      address.find('\\') != std::string::npos)
    return {};
  return Trimmed(server) + "/" + address;
}

bool ParseCreative(const std::string& body, const AdQuery& query, int rotation, Creative& out, std::string& why) {
  // With exceptions off, malformed text comes back as a discarded value instead of a throw. On a
  // false return `out` may already be partly filled, so it must not be used.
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
      // Points into `doc`, which therefore has to stay alive and unchanged until the chosen
      // creative has been read.
      candidates.push_back(&c);
    }
    if (candidates.empty()) return why = "no creative of that format and size", false;
  } else {
    candidates.push_back(&doc);
  }
  // The rotation counts over the candidates left after the size filter: with three of them,
  // rotation 4 takes index 1. The list is never empty here, so the modulo cannot divide by zero.
  const nlohmann::json& c = *candidates[size_t(rotation) % candidates.size()];
  if (!c.contains("image") || !c["image"].is_string()) return why = "the creative has no \"image\" address", false;
  out.imageUrl = c["image"].get<std::string>();
  out.clickUrl = c.contains("click") && c["click"].is_string() ? c["click"].get<std::string>() : "";
  // The click opens a page in the player's browser: a web page, nothing else.
  if (!out.clickUrl.empty() && !StartsWith(out.clickUrl, "http://") && !StartsWith(out.clickUrl, "https://"))
    return why = "the creative's \"click\" is not an http or https page", false;
  bool ok = true;
  out.displaySeconds = Seconds(c, "seconds", 5, ok);
  if (IsRewarded(query.format)) {
    const nlohmann::json* r = c.contains("reward") ? &c["reward"] : nullptr;
    if (!r || !r->is_object() || !r->contains("type") || !(*r)["type"].is_string() || !r->contains("amount") ||
        !(*r)["amount"].is_number())
      return why = "the rewarded creative has no \"reward\" with a type and an amount", false;
    out.reward = Reward{(*r)["type"].get<std::string>(), (*r)["amount"].get<double>()};
    // Without a watch time of its own, a rewarded creative has to be watched for its whole display
    // time.
    out.watchSeconds = Seconds(c, "watchSeconds", out.displaySeconds, ok);
  }
  if (!ok) return why = "a time is not a number of seconds from 0 to 600", false;
  return true;
}

HttpAdSource::HttpAdSource(net::Downloader& downloads, MainThreadQueue& queue, std::string server, bool handOverWhenReady,
                           double timeoutSeconds)
    : downloads_(downloads),
      queue_(queue),
      server_(Trimmed(std::move(server))),
      file_(StartsWith(server_, "file:///")),
      handOverWhenReady_(handOverWhenReady),
      timeoutSeconds_(timeoutSeconds),
      shared_(std::make_shared<Shared>()) {}

HttpAdSource::~HttpAdSource() {
  shared_.reset();  // answers and decodes that come later find nobody
  // Free play's workers reach queue_ through this object, so they must have ended before its
  // members go.
  for (auto& f : decodes_) f.wait();
  for (auto& f : framed_) f.wait();
}

void HttpAdSource::Pump() {
  // Taken out first because an answer may start another load, whose decode would then grow framed_
  // during the loop. Such a decode waits for the next Pump.
  auto now = std::move(framed_);
  framed_.clear();
  for (auto& f : now) {
    // Blocks until the worker is done, and going through the list in its order keeps the answers
    // in the order the decodes were started.
    Decode d = f.get();
    Decoded(d.url, d.image, AdError::kInternal, "does not decode: " + d.why);
  }
}

std::string HttpAdSource::RequestUrl(const AdQuery& q) const {
  // An inventory has one file per format; the unit, the size and npa do not enter the address.
  if (file_) return server_ + "/" + std::string(FormatName(q.format)) + ".json";
  std::string url = server_ + "/ad?format=" + std::string(FormatName(q.format)) + "&unit=" + EncodeQueryComponent(q.unitId);
  // Left out altogether when unset, which tells the server something other than an explicit value.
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
  request.share = net::Share::Ads;
  request.scope = net::AddressScope::OfSource(server_, /*sourceIsFolder=*/true);
  std::weak_ptr<Shared> alive = shared_;
  downloads_.Start(std::move(request), [this, alive, query = std::move(query), done = std::move(done)](const net::Response& r) mutable {
    if (alive.lock()) Answered(std::move(query), std::move(done), r);
  });
}

void HttpAdSource::Answered(AdQuery query, Done done, const net::Response& r) {
  // Comes before the general failure test, which would report a missing inventory file as a
  // network error instead of no fill.
  if (file_ && r.status == 404) return done(Failure(AdError::kNoFill, "the inventory holds no " + std::string(FormatName(query.format))));
  if (!r.ok) return done(Failure(AdError::kNetwork, r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
  if (r.status == 204 || r.body.empty()) return done(Failure(AdError::kNoFill, "no fill"));
  // Each format and size has its own counter, so loads of one banner size do not skip creatives of
  // another. The counter moves on even when the answer proves unusable.
  std::string key = std::string(FormatName(query.format)) + " " + std::to_string(query.size.width) + "x" + std::to_string(query.size.height);
  Creative creative;
  std::string why;
  if (!ParseCreative(r.body, query, rotation_[key]++, creative, why))
    return done(Failure(AdError::kInternal, "the ad server's answer for unit " + query.unitId + " is unusable: " + why));
  const std::string resolved = ResolveCreativeUrl(server_, creative.imageUrl);
  if (resolved.empty())
    return done(Failure(AdError::kInternal, "the creative's image address \"" + creative.imageUrl + "\" is refused"));
  // From here on the resolved address is the key for both the cache and the waiting loads.
  creative.imageUrl = resolved;
  FetchImage(std::move(creative), std::move(done));
}

void HttpAdSource::FetchImage(Creative creative, Done done) {
  std::weak_ptr<Shared> alive = shared_;
  if (auto it = images_.find(creative.imageUrl); it != images_.end()) {
    creative.image = it->second;
    // Answers always come later than the question, also from the cache.
    queue_.Post([alive, creative = std::move(creative), done = std::move(done)]() mutable {
      if (alive.lock()) done(FetchResult{std::nullopt, std::move(creative)});
    });
    return;
  }
  // Loads that want a picture already on its way wait for that one: it is fetched and decoded once.
  const std::string url = creative.imageUrl;
  auto& waiters = waiting_[url];
  waiters.emplace_back(std::move(creative), std::move(done));
  // Only the first load for an address starts a download; a second one that comes before the
  // picture is there just adds itself to the list.
  if (waiters.size() > 1) return;
  net::Request request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds_;
  request.maxBytes = kMaxImageBytes;
  request.share = net::Share::Ads;
  request.scope = net::AddressScope::OfSource(server_, /*sourceIsFolder=*/true);
  downloads_.Start(std::move(request), [this, alive, url](const net::Response& r) {
    if (!alive.lock()) return;
    // A failed download takes the same way out as a failed decode, so every waiting load hears of
    // it. Nothing is cached, and a later load tries again.
    if (!r.ok) return Decoded(url, nullptr, AdError::kNetwork, "cannot be fetched: " + r.error);
    // Pictures decode on workers. Free play hands each back when it is ready; repeatable runs wait
    // for all of this frame's at the end of the frame (Pump), so they still land in a fixed frame.
    auto decode = [body = r.body, url] {
      Decode d;
      d.url = url;
      auto image = std::make_shared<Image>(
          DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()), &d.why, kCreativeBudget));
      if (!image->empty()) d.image = std::move(image);
      return d;
    };
    if (!handOverWhenReady_) {
      framed_.push_back(std::async(std::launch::async, std::move(decode)));
      return;
    }
    // Drops finished decodes so the list does not grow for the whole run. Only ready ones go,
    // since destroying a future from std::async blocks until its task ends.
    std::erase_if(decodes_, [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    decodes_.push_back(std::async(std::launch::async, [this, alive, decode = std::move(decode)] {
      Decode d = decode();
      queue_.Post([this, alive, d = std::move(d)] {
        if (alive.lock()) Decoded(d.url, d.image, AdError::kInternal, "does not decode: " + d.why);
      });
    }));
  });
}

void HttpAdSource::Decoded(const std::string& url, std::shared_ptr<const Image> image, int code, const std::string& why) {
  // Takes the waiters out before any is answered, so a callback that asks for the same address
  // again starts a new entry instead of changing the list being walked.
  auto node = waiting_.extract(url);
  if (node.empty()) return;
  if (image) {
    if (images_.insert({url, image}).second) {
      imageOrder_.push_back(url);
      imageBytes_ += image->rgba.size();
    }
    // Evicts by age of insertion; a cache hit does not make a picture younger. Creatives that
    // share an evicted picture keep its pixels alive, and the newest picture stays even if it
    // alone exceeds the byte bound.
    while (imageOrder_.size() > kImageCacheSize || (imageBytes_ > kImageCacheBytes && imageOrder_.size() > 1)) {
      imageBytes_ -= images_[imageOrder_.front()]->rgba.size();
      images_.erase(imageOrder_.front());
      imageOrder_.pop_front();
    }
  }
  for (auto& [creative, done] : node.mapped()) {
    if (!image) {
      done(Failure(code, "the creative's image " + url + " " + why));
      continue;
    }
    creative.image = image;
    done(FetchResult{std::nullopt, std::move(creative)});
  }
}

bool HttpAdSource::Reachable() const {
  if (file_) return true;
  const std::string host = server_.substr(server_.find("//") + 2);
  // A server on this machine can be reached with every network interface down.
  if (StartsWith(host, "127.") || StartsWith(host, "localhost") || StartsWith(host, "[::1]")) return true;
  // Any interface but loopback that is up counts as a network.
  ifaddrs* list = nullptr;
  // When the interfaces cannot be listed, the answer is yes, and a load then finds out for itself.
  if (getifaddrs(&list) != 0) return true;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
}

}  // namespace curb::ads
