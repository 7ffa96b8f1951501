#include "platform/net/AddressScope.h"

#include <curl/curl.h>

#include <memory>

namespace curb::net {
namespace {

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// A part of a parsed address; nothing when the address has no such part.
bool Part(CURLU* u, CURLUPart part, unsigned flags, std::string* out) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, flags) != CURLUE_OK || !text) return false;
  *out = text;
  curl_free(text);
  return true;
}

bool HasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Reasons end up in the log: one printable line, and not the whole of a long hostile address.
std::string Shown(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out + (url.size() > 200 ? "..." : "");
}

// "/a//b/" -> "/a/b"; nothing when a segment is "." or "..".
bool Normalise(std::string_view path, std::string* out) {
  out->clear();
  size_t at = 0;
  while (at < path.size()) {
    const size_t slash = path.find('/', at);
    const std::string_view seg = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    if (seg == "." || seg == "..") return false;
    if (!seg.empty()) *out += "/" + std::string(seg);
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return !out->empty() || path == "/";
}

// The scheme, lower case, of an address libcurl accepts; "" when it does not.
std::string SchemeOf(CURLU* u, std::string_view url) {
  if (url.empty() || HasControl(url)) return {};
  // As is: a ".." must reach the check below rather than be folded away. Spaces: a folder may hold them.
  const unsigned flags = CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;
  if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), flags) != CURLUE_OK) return {};
  std::string scheme;
  Part(u, CURLUPART_SCHEME, 0, &scheme);
  return scheme;
}

}  // namespace

std::string LocalPathOf(std::string_view url) {
  Url u(curl_url());
  if (!u || SchemeOf(u.get(), url) != "file") return {};
  std::string host, path, normal;
  // libcurl refuses a file: address naming another host; "localhost" is the only one it takes. A
  // query (a banner's "?version") names no other file: only the path is read.
  if (Part(u.get(), CURLUPART_HOST, 0, &host) && !host.empty() && host != "localhost") return {};
  // Decoding refuses a "%00"; a decoded control character or "%2e%2e" is refused below.
  if (!Part(u.get(), CURLUPART_PATH, CURLU_URLDECODE, &path) || path.empty() || path[0] != '/' || HasControl(path))
    return {};
  if (!Normalise(path, &normal)) return {};
  return normal;
}

AddressScope AddressScope::OfSource(std::string_view source, bool sourceIsFolder) {
  AddressScope scope;
  std::string path = LocalPathOf(source);
  if (path.empty()) return scope;
  if (!sourceIsFolder) path = path.substr(0, path.rfind('/'));
  // A source at the root would open every file: it opens none.
  if (path.empty() || path == "/") return scope;
  scope.folder_ = std::move(path);
  return scope;
}

bool AddressScope::Allows(std::string_view url, std::string* localPath, std::string* why) const {
  if (localPath) localPath->clear();
  Url u(curl_url());
  const std::string scheme = u ? SchemeOf(u.get(), url) : std::string();
  if (scheme == "http" || scheme == "https") {
    std::string host;
    if (Part(u.get(), CURLUPART_HOST, 0, &host) && !host.empty()) return true;
    if (why) *why = "the address \"" + Shown(url) + "\" names no host";
    return false;
  }
  if (scheme.empty()) {
    if (why) *why = "the address \"" + Shown(url) + "\" cannot be read as an address";
    return false;
  }
  if (scheme != "file") {
    if (why) *why = "the address \"" + Shown(url) + "\" is not http or https";
    return false;
  }
  if (folder_.empty()) {
    if (why) *why = "the local file address \"" + Shown(url) + "\" came from a web source; only http and https are fetched";
    return false;
  }
  const std::string path = LocalPathOf(url);
  if (path.empty() || path.size() <= folder_.size() + 1 || path.compare(0, folder_.size(), folder_) != 0 ||
      path[folder_.size()] != '/') {
    if (why) *why = "the local file address \"" + Shown(url) + "\" is outside " + folder_;
    return false;
  }
  if (localPath) *localPath = path;
  return true;
}

}  // namespace curb::net
