// The download address rules: for any source the player might set (before "\n@@\n") and any address
// a server might name (after it), an allowed local read lies inside the source's folder and climbs
// nowhere, and a web source never allows a local read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/net/AddressScope.h"

namespace {

bool HasDotSegment(const std::string& path) {
  for (size_t at = 0; at < path.size();) {
    const size_t slash = path.find('/', at);
    const std::string seg = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (seg == "." || seg == "..") return true;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return false;
}

bool HasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using curb::net::AddressScope;
  auto [source, url] = curb::fuzz::SplitInput(data, size);
  const std::string src(source), address(url);
  for (bool isFolder : {false, true}) {
    const AddressScope scope = AddressScope::OfSource(src, isFolder);
    const std::string& folder = scope.folder();
    if (!folder.empty() && (folder[0] != '/' || folder == "/" || HasDotSegment(folder) || HasControl(folder)))
      curb::fuzz::Broken("a source opened a folder that is not a plain absolute path: " + folder);
    std::string path, why;
    const bool allowed = scope.Allows(address, &path, &why);
    if (!allowed && why.empty()) curb::fuzz::Broken("a refusal without a reason");
    if (!allowed && !path.empty()) curb::fuzz::Broken("a refused address with a local path");
    if (allowed && !path.empty()) {
      if (folder.empty()) curb::fuzz::Broken("a web source allowed a local read: " + path);
      if (path.compare(0, folder.size() + 1, folder + "/") != 0 || path.size() <= folder.size() + 1)
        curb::fuzz::Broken("a local read outside the source's folder: " + path + " (folder " + folder + ")");
      if (HasDotSegment(path) || HasControl(path)) curb::fuzz::Broken("a local read that climbs: " + path);
    }
    AddressScope::Web().Allows(address, &path, &why);
    if (!path.empty()) curb::fuzz::Broken("the web scope gave a local path: " + path);
  }
  return 0;
}
