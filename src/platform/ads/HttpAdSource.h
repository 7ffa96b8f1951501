#pragma once
// The ads SDK's ad server client, over the download layer. Each load is one request:
//
//   GET <server>/ad?format=<banner|interstitial|rewarded|rewarded_interstitial>&unit=<unit id>
//       [&npa=<0|1>][&size=<W>x<H>]                    (size: banners only)
//
// answered by 204 (no fill) or by JSON: {"image": address, "click": address, "seconds": display
// seconds, "reward": {"type": text, "amount": number}, "watchSeconds": seconds} (reward and watch
// time for the rewarded formats), or {"creatives": [ ...such objects... ]}, of which the loads of a
// format take one after the other (banners only those whose "width" and "height" match the size
// asked for). The picture is then fetched and decoded; a relative address is taken from the
// server's own folder.
//
// A file inventory (a file:/// server) answers the same question with the file
// <server>/<format>.json; a missing file is no fill.
//
// HTTP errors, time-outs, answers that are not such JSON and pictures that do not decode are load
// failures with an error code and message.

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdSource.h"

namespace curb {
class MainThreadQueue;
namespace net {
class Downloader;
struct Response;
}  // namespace net
}  // namespace curb

namespace curb::ads {

class HttpAdSource : public AdSource {
 public:
  /// `server`: an http(s) address or a file:/// folder. Pictures decode on workers; with
  /// `handOverWhenReady` each comes back through `queue` when ready (free play), else all of a frame's
  /// are waited for at its end, so a repeatable run takes the same frames everywhere.
  HttpAdSource(net::Downloader& downloads, MainThreadQueue& queue, std::string server, bool handOverWhenReady,
               double timeoutSeconds = 10);
  ~HttpAdSource() override;

  void Fetch(AdQuery query, Done done) override;
  /// Repeatable runs: hands over the pictures decoded in this frame.
  void Pump() override;
  bool Reachable() const override;

  /// The request address for a query.
  std::string RequestUrl(const AdQuery& query) const;
  const std::string& server() const { return server_; }
  bool fileInventory() const { return file_; }

 private:
  struct Shared;
  void Answered(AdQuery query, Done done, const net::Response& response);
  void FetchImage(Creative creative, Done done);
  /// The picture of `url` is ready, or failed with `code`: every load waiting on it gets its answer.
  void Decoded(const std::string& url, std::shared_ptr<const Image> image, int code, const std::string& why);

  net::Downloader& downloads_;
  MainThreadQueue& queue_;
  std::string server_;
  bool file_ = false;
  bool handOverWhenReady_ = false;
  double timeoutSeconds_ = 10;
  std::shared_ptr<Shared> shared_;              // what late callbacks look at: gone when the source is
  std::map<std::string, int> rotation_;          // next creative per format and size
  std::map<std::string, std::shared_ptr<const Image>> images_;  // decoded pictures by address
  std::deque<std::string> imageOrder_;           // oldest first, to bound the cache
  size_t imageBytes_ = 0;                        // pixels held in images_
  std::map<std::string, std::vector<std::pair<Creative, Done>>> waiting_;  // loads waiting on a picture in flight
  struct Decode {
    std::string url;
    std::shared_ptr<const Image> image;  // null when it does not decode
    std::string why;
  };
  std::deque<std::future<void>> decodes_;        // free play's decodes, waited for on destruction
  std::vector<std::future<Decode>> framed_;      // repeatable runs' decodes, handed over by Pump
};

/// Parses an ad server's answer into a creative (picture not yet fetched). `rotation` picks among
/// several creatives. False, with the reason in `why`, when the answer is not usable.
bool ParseCreative(const std::string& body, const AdQuery& query, int rotation, Creative& out, std::string& why);

/// A creative's picture: a full-screen ad at 2560 x 1440 at most, 4096 pixels a side.
inline constexpr ImageBudget kCreativeBudget{4096, size_t{2560} * 1440};

/// `address` resolved against the server: absolute http(s) addresses stay, an absolute file: address
/// only for a file inventory, a relative path goes below the server (no "..", no leading '/'). Empty
/// when refused.
std::string ResolveCreativeUrl(const std::string& server, const std::string& address);

}  // namespace curb::ads
