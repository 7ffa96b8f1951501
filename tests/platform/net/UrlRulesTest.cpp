// The address check under every address setting: libcurl parses, the rules decide.
#include <gtest/gtest.h>

#include "platform/net/UrlRules.h"

namespace curb {
namespace {

// Both lists serve as the first member of the rules given to `CheckUrl` and `DescribeUrlRules`;
// the flag beside them says whether a query may pass.
constexpr std::string_view kWeb[] = {"http", "https"};
constexpr std::string_view kWebAndFiles[] = {"http", "https", "file"};

// Only the scheme is lowered: `Store.Example.com` keeps its capitals and `%20` stays escaped.
// Comparing whole optionals makes a refusal fail the case too, with its reason printed.
TEST(UrlRules, WhatPassesKeepsItsTextWithTheSchemeInLowerCase) {
  struct Case {
    const char* address;
    const char* checked;
  } cases[] = {
      {"HTTPS://Store.Example.com/Path?Q=A%20B", "https://Store.Example.com/Path?Q=A%20B"},
      {"Http://127.0.0.1:8080/mirror/", "http://127.0.0.1:8080/mirror/"},
      {"FILE:///srv/House-Ads", "file:///srv/House-Ads"},
      {"https://[::1]:9/feed.json#top", "https://[::1]:9/feed.json#top"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CheckUrl(c.address, {kWebAndFiles, true}, &why), std::optional<std::string>(c.checked)) << why;
  }
}

TEST(UrlRules, ARefusalSaysWhyInOneClause) {
  struct Case {
    const char* address;
    bool query;  // allowed
    const char* why;
  } cases[] = {
      {"ftp://files.example.com", true, "scheme"},
      {"market://details?id=x", true, "not an absolute address"},
      {"javascript:alert(1)", true, "not an absolute address"},
      {"store.example.com", true, "not an absolute address"},
      {"", true, "not an absolute address"},
      {"https://", true, "not an absolute address"},
      {"https://:80/", true, "not an absolute address"},
      {"https:///path", true, "no host"},
      {"http:/example.com", true, "no host"},
      {"file://relative/1.json", true, "not an absolute address"},
      {"file://localhost/srv", true, "file:///"},
      {"file:/srv", true, "file:///"},
      {"https://e.example/?id=1", false, "query"},
      {"https://e.example?", false, "query"},
      {"https://e.example/#top", false, "query"},
      {"https://e.example/a b", true, "blank"},
      {" https://e.example", true, "blank"},
      {"https://e.example/\n--help", true, "control character"},
      {"https://e.example/a\\b", true, "backslash"},
      {"http://e.example:99999/", true, "not an absolute address"},
  };
  // The flag covers more than `?id=1`: when it is false, a bare `?` and a `#top` fragment are
  // refused under the same word, though `#top` passes in the table above with the flag true.
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckUrl(c.address, {kWebAndFiles, c.query}, &why)) << c.address;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.address << ": " << why;
    // The reason must stay on one line even for the address that itself holds a line break, before
    // `--help`.
    EXPECT_EQ(why.find('\n'), std::string::npos);
  }
  // A file address of this form passes with `kWebAndFiles`, so the refusal here comes from the
  // scheme list alone.
  EXPECT_FALSE(CheckUrl("file:///srv/ads", {kWeb, true})) << "file only where the rules name it";
}

// The clause about queries appears only when they are barred, and the file scheme is spelled with
// its three slashes.
TEST(UrlRules, TheRulesInWords) {
  EXPECT_EQ(DescribeUrlRules({kWeb, false}), "an http or https address without a query");
  EXPECT_EQ(DescribeUrlRules({kWebAndFiles, true}), "an http, https or file:/// address");
}

}  // namespace
}  // namespace curb
