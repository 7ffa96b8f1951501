/*
 * Checks which addresses a download may open, depending on the source that named them. A scope is
 * made from the source and holds one local folder, or none; each address is then put to it and
 * comes back allowed, with a local path if it is a file, or refused with a reason. The table runs
 * web and file sources against ordinary addresses and against ones that try to reach other files.
 */
#include "platform/net/AddressScope.h"

#include <gtest/gtest.h>

namespace curb::net {
namespace {

// What a download may fetch, given the source the player set: a web source names only the web, a
// file:/// source also files inside its own folder.
TEST(AddressScope, ASourceOpensOnlyItsOwnFolderAndAWebSourceOnlyTheWeb) {
  const AddressScope web = AddressScope::OfSource("https://promo.example.com/ad/1.json", false);
  // With false the source is a file and the scope is the folder holding it; with true, as in the
  // next line, the source is the folder itself.
  const AddressScope feed = AddressScope::OfSource("file:///srv/game/promo/ad/1.json", false);
  const AddressScope house = AddressScope::OfSource("file:///srv/game/ads", true);
  EXPECT_EQ(web.folder(), "");
  EXPECT_EQ(feed.folder(), "/srv/game/promo/ad");
  EXPECT_EQ(house.folder(), "/srv/game/ads");
  struct Case {
    const char* what;
    // A reference, so the three scopes above must outlive the table.
    const AddressScope& scope;
    std::string url;
    bool allowed;
    std::string path;    // the local path read, when allowed
    std::string reason;  // a part of the refusal
  };
  // Escapes count as what they stand for: ad%2f..%2f..%2fsecret means /srv/game/secret, which is
  // outside. Comparing bare prefixes would not do either, since /srv/game/promo/adverts begins
  // with /srv/game/promo/ad; the match has to end at a slash. Allowed files give a decoded path
  // without the query.
  const Case cases[] = {
      {"web picture", web, "https://cdn.example.com/b.png?4", true, "", ""},
      {"plain http", web, "http://127.0.0.1:8080/b.png", true, "", ""},
      {"upper-case scheme", web, "HTTPS://cdn.example.com/b.png", true, "", ""},
      {"a player's file from a web feed", web, "file:///home/p/.ssh/id_ed25519", false, "", "came from a web source"},
      {"a device from a web feed", web, "file:///dev/ptmx", false, "", "came from a web source"},
      {"localhost file from a web feed", web, "file://localhost/etc/passwd", false, "", "came from a web source"},
      {"other schemes", web, "ftp://cdn.example.com/b.png", false, "", "not http or https"},
      {"no scheme", web, "/etc/passwd", false, "", "cannot be read as an address"},
      {"javascript", web, "javascript:alert(1)", false, "", "cannot be read as an address"},
      {"banner beside the feed", feed, "file:///srv/game/promo/ad/banners/a.png?4", true, "/srv/game/promo/ad/banners/a.png", ""},
      {"encoded name", feed, "file:///srv/game/promo/ad/my%20banner.png", true, "/srv/game/promo/ad/my banner.png", ""},
      {"web picture from a file feed", feed, "https://cdn.example.com/b.png", true, "", ""},
      {"climbing out", feed, "file:///srv/game/promo/ad/../../../etc/passwd", false, "", "outside"},
      {"climbing out, encoded", feed, "file:///srv/game/promo/ad/%2e%2e/%2E%2E/x.png", false, "", "outside"},
      {"encoded slash and dots", feed, "file:///srv/game/promo/ad%2f..%2f..%2fsecret", false, "", "outside"},
      {"a neighbour with the same prefix", feed, "file:///srv/game/promo/adverts/x.png", false, "", "outside"},
      {"the folder itself", feed, "file:///srv/game/promo/ad", false, "", "outside"},
      {"a device", feed, "file:///dev/stdin", false, "", "outside"},
      {"proc", house, "file:///proc/self/fd/0", false, "", "outside"},
      {"another host", house, "file://evil.example.com/srv/game/ads/x.png", false, "", "cannot be read as an address"},
      {"a nul byte", house, "file:///srv/game/ads/x%00.png", false, "", "outside"},
      {"a control character", house, "file:///srv/game/ads/x\n.png", false, "", ""},
      {"an inventory picture", house, "file:///srv/game/ads/full-a.png", true, "/srv/game/ads/full-a.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The path starts with old text, so an allowed web address passes only if the call empties it.
    std::string path = "stale", why;
    EXPECT_EQ(c.scope.Allows(c.url, &path, &why), c.allowed) << why;
    if (c.allowed) {
      EXPECT_EQ(path, c.path);
    } else {
      EXPECT_FALSE(why.empty());
      // An empty expected reason is found in any text, so the control character row checks just
      // that a reason is given and stays on one line.
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(AddressScope, SourcesThatOpenNoFolder) {
  // A feed directly under the root would open the whole disk, so it gets no folder. Neither does a
  // path with dots in it or a file on another host.
  for (const char* source : {"https://promo.example.com/ad/1.json", "file:///1.json", "file:///", "file:///a/../b/1.json",
                             "", "not an address", "file://evil.example.com/srv/1.json"})
    EXPECT_EQ(AddressScope::OfSource(source, false).folder(), "") << source;
  // The closing slash is dropped, so both spellings of a folder give the same scope.
  EXPECT_EQ(AddressScope::OfSource("file:///srv/ads/", true).folder(), "/srv/ads");
}

}  // namespace
}  // namespace curb::net
