#pragma once
// What a download may fetch, given the source the player set. Whatever a web source names (a feed's
// image, an ad server's picture) is fetched from the web only: a remote server must never reach the
// player's files or devices. Only a source that the player set to a file:/// address opens local
// files, and only those inside its own folder:
//
//   AddressScope scope = AddressScope::OfSource(feedUrl, /*sourceIsFolder=*/false);
//   std::string path, why;
//   if (!scope.Allows(imageUrl, &path, &why)) Log::Warning("refused: " + why);
//
// Addresses are parsed with libcurl's URL parser, the same one that fetches them.

#include <string>
#include <string_view>

namespace curb::net {

class AddressScope {
 public:
  /// http and https only: what a web source, or a request with no source of the player's, may name.
  AddressScope() = default;
  static AddressScope Web() { return {}; }
  /// The scope of a source the player set. A file:/// source opens its folder (the source itself when
  /// `sourceIsFolder`, else the folder holding the file) besides the web; any other source gives Web().
  static AddressScope OfSource(std::string_view source, bool sourceIsFolder);

  /// True when `url` may be fetched. For a file: address `localPath` (if given) receives the decoded,
  /// absolute path of the file; for http(s) it is cleared. `why` gets one printable reason on refusal.
  bool Allows(std::string_view url, std::string* localPath, std::string* why) const;

  /// The local folder this scope opens ("" for the web only), without a trailing '/'.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

/// The decoded absolute path of a file:/// address, without its query ("" when it is not one, or
/// holds "." or ".." segments, a host other than localhost or a control character).
std::string LocalPathOf(std::string_view url);

}  // namespace curb::net
