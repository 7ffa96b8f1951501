/*
 * Open hands an address to the virtual Launch only after IsOpenableUrl accepts it; a refused one
 * is logged through Printable and never reaches the subclass. RecordingBrowser's Launch stores and
 * logs the address, and always succeeds.
 */
#include "platform/browser/Browser.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace curb {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
    return p == std::tolower(static_cast<unsigned char>(t));
  });
}

// Log lines stay one line whatever the address holds.
std::string Printable(std::string_view text) {
  // The cut comes first, so a huge address costs at most 300 bytes of log.
  std::string out(text.substr(0, 300));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  const bool scheme = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
                      StartsWithNoCase(url, "market://");
  if (!scheme) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Browser::Open(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("browser: refused to open \"" + Printable(url) +
                 "\": only http, https and market addresses without blanks are opened");
    return false;
  }
  return Launch(std::string(url));
}

bool RecordingBrowser::Launch(const std::string& url) {
  opened_.push_back(url);
  Log::Info("browser: " + url + " (recorded, not opened)");
  return true;
}

}  // namespace curb
