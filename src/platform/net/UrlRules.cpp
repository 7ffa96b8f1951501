#include "platform/net/UrlRules.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace curb {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A part of the parsed address, or nothing when the address has none.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

std::optional<std::string> CheckUrl(std::string_view address, const UrlRules& rules, std::string* why) {
  // The parser would take blanks out of the ends and backslashes as slashes; a setting holding them
  // is a mistake, not an address.
  if (std::any_of(address.begin(), address.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f || c == '\\';
      })) {
    Refuse(why, "it holds a blank, a control character or a backslash");
    return std::nullopt;
  }
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) {
    Refuse(why, "it cannot be parsed here");
    return std::nullopt;
  }
  // Only schemes libcurl knows parse; the rules pick among them below.
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
    Refuse(why, "it is not an absolute address with a scheme libcurl knows");
    return std::nullopt;
  }
  const std::string scheme = Part(url.get(), CURLUPART_SCHEME).value_or("");
  if (std::find(rules.schemes.begin(), rules.schemes.end(), scheme) == rules.schemes.end()) {
    Refuse(why, "its scheme is not one this setting takes");
    return std::nullopt;
  }
  // The parser forgives "http:/host" and "file:/path"; the settings take the written-out forms only.
  const std::string_view rest = address.substr(scheme.size());
  if (scheme == "file") {
    if (rest.substr(0, 4) != ":///") {
      Refuse(why, "a file address must start with file:/// (no host)");
      return std::nullopt;
    }
  } else if (rest.substr(0, 3) != "://" || rest.substr(3, 1) == "/" || !Part(url.get(), CURLUPART_HOST)) {
    Refuse(why, "it has no host");
    return std::nullopt;
  }
  if (!rules.query && (Part(url.get(), CURLUPART_QUERY) || Part(url.get(), CURLUPART_FRAGMENT) ||
                       address.find_first_of("?#") != std::string_view::npos)) {
    Refuse(why, "it has a query or a fragment");
    return std::nullopt;
  }
  return scheme + std::string(rest);
}

std::string DescribeUrlRules(const UrlRules& rules) {
  std::string out = "an ";
  for (size_t i = 0; i < rules.schemes.size(); ++i) {
    if (i > 0) out += i + 1 == rules.schemes.size() ? " or " : ", ";
    out += rules.schemes[i] == "file" ? std::string("file:///") : std::string(rules.schemes[i]);
  }
  out += " address";
  if (!rules.query) out += " without a query";
  return out;
}

}  // namespace curb
