/*
 * Checks which addresses may be handed to a browser and how addresses are built, checked and
 * resolved. The opening rules run against a browser that records what it was given, then against
 * the real one with a small script, or a missing program, as its opener. The address helpers are
 * tested through tables of input and expected result, with no network involved.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "platform/browser/Browser.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/browser/Url.h"
#include "platform/core/Log.h"
#include "platform/net/UrlRules.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

TEST(Browser, OpensOnlyHttpHttpsAndMarketAddresses) {
  struct Case {
    const char* url;
    bool open;
  } cases[] = {
      {"https://store.example.com/store/apps/details?id=a.b", true},
      {"HTTP://example.com", true},
      {"market://details?id=com.x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-e https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // A new browser and capture for each address keep the counts below from carrying over.
    RecordingBrowser browser;
    LogCapture log;
    EXPECT_EQ(browser.Open(c.url), c.open) << c.url;
    EXPECT_EQ(browser.opened().size(), c.open ? 1u : 0u) << c.url;
    ASSERT_EQ(log.lines().size(), 1u) << c.url;  // opened or refused: one line, one line only
    // One refused address holds a line break, which must not split the log line.
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
  }
}

// The desktop opener gets the address as its one argument, whatever it holds; no shell sees it.
TEST(SystemBrowser, PassesTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  const auto out = dir.path() / "args.txt";
  // The script writes its argument count and then each argument on its own line. An address split
  // in two would give a count of 2.
  const auto opener = dir.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + "'\n");
  // The script is started as a program, so it needs the execute bit.
  chmod(opener.c_str(), 0755);
  SystemBrowser browser(opener.string());
  // A shell would act on the ampersand, the semicolon, the $( ) and the quote here, so the text in
  // the file would no longer match.
  const std::string url = "https://example.com/x?id=a%20b&q=$(touch%20/tmp/no);echo'";
  ASSERT_TRUE(browser.Open(url));
  // The opener is a separate process; reading before it ends could find the file missing or half
  // written.
  browser.WaitForOpeners();
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(browser.Open("file:///etc/passwd"));
}

TEST(SystemBrowser, AMissingOpenerIsOneLineNotACrash) {
  SystemBrowser browser("/no/such/opener");
  LogCapture log;
  // A failed start is reported to the caller as well as in the log, which names the program.
  EXPECT_FALSE(browser.Open("https://example.com"));
  EXPECT_TRUE(log.Contains("browser: cannot start /no/such/opener"));
}

TEST(Url, QueryPartsAreEncoded) {
  EXPECT_EQ(EncodeQueryComponent("Quenlow"), "Quenlow");
  EXPECT_EQ(EncodeQueryComponent("com.a-b_c~d"), "com.a-b_c~d");
  // A space becomes %20, not a plus sign, and a real plus becomes %2B, so the two stay distinct.
  // The percent sign is encoded too, otherwise text such as %20 would be decoded into something
  // else later.
  EXPECT_EQ(EncodeQueryComponent("a b&c=d#e?f/g+h%"), "a%20b%26c%3Dd%23e%3Ff%2Fg%2Bh%25");
  // Encoding goes byte by byte: the two UTF-8 bytes of one letter give two escapes.
  EXPECT_EQ(EncodeQueryComponent("\xc3\xa9"), "%C3%A9");
  // The base ends in a slash and the path starts with one, yet a single slash joins them.
  EXPECT_EQ(AddressWithQuery("https://s.example/", "/store/apps/details", "id", "x y"),
            "https://s.example/store/apps/details?id=x%20y");
}

// A base that paths are appended to (the store's address): http or https, a host, no query.
TEST(Url, BaseAddresses) {
  constexpr std::string_view kWeb[] = {"http", "https"};
  struct Case {
    const char* address;
    bool ok;
  } cases[] = {{"https://store.example.com", true}, {"http://127.0.0.1:8080/mirror/", true},
               {"HTTPS://Store.Example.com", true}, {"https://", false},
               {"https:///path", false},             {"ftp://example.com", false},
               {"https://e.com/?id=1", false},       {"https://e.com/#top", false},
               {"https://e.com/a b", false},         {"store.example.com", false}};
  for (const Case& c : cases) EXPECT_EQ(CheckUrl(c.address, {kWeb, false}).has_value(), c.ok) << c.address;
}

}  // namespace
}  // namespace curb

namespace curb {
namespace {

// A plain reference replaces what follows the last slash of the base path, and the base's query is
// dropped: /ad/1.json?x=1 with b.png gives /ad/b.png. A leading slash keeps just the scheme and
// host. A reference that climbs with dots, names another host or is empty comes back unchanged, as
// does one whose base is not an address.
TEST(Url, RelativeReferencesResolveAgainstTheFeedAddress) {
  struct Case {
    const char* base;
    const char* reference;
    const char* resolved;
  } cases[] = {
      {"file:///opt/game/promo/ad/1.json", "banners/a.png?3", "file:///opt/game/promo/ad/banners/a.png?3"},
      {"http://127.0.0.1:9/ad/1.json?x=1", "b.png", "http://127.0.0.1:9/ad/b.png"},
      {"http://127.0.0.1:9/ad/1.json", "/img/b.png", "http://127.0.0.1:9/img/b.png"},
      {"file:///opt/ad/1.json", "/srv/c.png", "file:///srv/c.png"},
      {"http://h/ad/1.json", "https://cdn/x.png?2", "https://cdn/x.png?2"},
      {"http://h/ad/1.json", "../secret.png", "../secret.png"},
      {"http://h/ad/1.json", "//other/x.png", "//other/x.png"},
      {"http://h/ad/1.json", "", ""},
      {"not an address", "b.png", "b.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveAddress(c.base, c.reference), c.resolved) << c.reference;
  EXPECT_TRUE(HasScheme("market://details?id=x"));
  EXPECT_FALSE(HasScheme("banners/a.png"));
  // A scheme has to start with a letter.
  EXPECT_FALSE(HasScheme("1http://x"));
}

}  // namespace
}  // namespace curb
