#pragma once
// A loopback promotion server (feeds and banner images with scripted answers) and feed texts for
// the cross-promotion tests.

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Image.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace curb::test {

/// Serves whatever is set for a path; counts the requests of each path.
class PromoServer : public LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    int delayMs = 0;
    std::string redirect;  ///< a path on this server to send the client to
  };
  PromoServer() {
    server().Get(".*", [this](const httplib::Request& q, httplib::Response& r) {
      Reply reply;
      {
        std::lock_guard lock(mutex_);
        ++hits_[q.path];
        auto it = replies_.find(q.path);
        if (it == replies_.end()) {
          r.status = 404;
          return;
        }
        reply = it->second;
      }
      if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
      if (!reply.redirect.empty()) return r.set_redirect(reply.redirect);
      r.status = reply.status;
      r.set_content(reply.body, "application/octet-stream");
    });
    Start();
  }
  void Set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  /// Requests of paths under /img/.
  int ImageHits() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [path, count] : hits_)
      if (path.rfind("/img/", 0) == 0) n += count;
    return n;
  }
  std::string Url(const std::string& path) const { return base() + path; }

 private:
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> hits_;
};

/// PNG bytes of a w x h picture of one colour.
inline std::string PngBytes(int w, int h, uint8_t shade) {
  TempDir dir;
  Image image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, shade)};
  const auto file = dir.path() / "x.png";
  WritePng(file, image, false);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FeedEntry {
  std::string slotid, package, image;  ///< image: path on the server with its "?" version
};

inline std::string StoreUrl(const std::string& package) {
  return "https://store.example.com/store/apps/details?id=" + package;
}

/// A feed of entries in served order; the image addresses point at `server`.
inline std::string FeedText(const std::string& base, const std::vector<FeedEntry>& entries) {
  std::string text = R"({"slots": [)";
  for (size_t i = 0; i < entries.size(); ++i) {
    const FeedEntry& e = entries[i];
    text += (i ? ", " : "") + std::string(R"({"slotid": ")") + e.slotid + R"(", "adurl": ")" + StoreUrl(e.package) +
            R"(", "imgurl": ")" + base + e.image + R"("})";
  }
  return text + "]}";
}

}  // namespace curb::test
