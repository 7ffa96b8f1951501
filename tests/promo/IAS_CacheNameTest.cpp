/*
 * Checks how an image address becomes a cache file name: SplitImageAddress cuts it into key and
 * version, CacheFileName builds the name from those two, and CollidingNames finds plain names that
 * different keys would share. A name that could leave the cache folder is refused with an empty
 * result, so callers must test it before use.
 */
#include "promo/IAS_CacheName.h"

#include <gtest/gtest.h>

namespace curb::ias {
namespace {

TEST(IAS_CacheName, AddressGivesKeyVersionAndFile) {
  struct Case {
    std::string address, key;
    int version;
    std::string file;
  };
  // The key ends at the first "?", and the version is the text up to a second one. That text must
  // be a whole number that fits an int, or the version is 0: "12abc" and 99999999999 both give 0,
  // while "007" gives 7. The version goes in before the last dot, so two.dots.jpeg becomes
  // two.dots_1.jpeg.
  const Case cases[] = {
      {"http://h/a/promo.png?730", "http://h/a/promo.png", 730, "promo_730.png"},
      {"http://h/a/promo.png", "http://h/a/promo.png", 0, "promo_0.png"},
      {"http://h/a/promo.png?v=2", "http://h/a/promo.png", 0, "promo_0.png"},
      {"http://h/a/promo.png?17?x", "http://h/a/promo.png", 17, "promo_17.png"},
      {"http://h/a/promo.png?-4", "http://h/a/promo.png", -4, "promo_-4.png"},
      {"http://h/a/promo.png?007", "http://h/a/promo.png", 7, "promo_7.png"},
      {"http://h/a/promo.png?99999999999", "http://h/a/promo.png", 0, "promo_0.png"},
      {"http://h/a/promo.png?12abc", "http://h/a/promo.png", 0, "promo_0.png"},
      {"http://h/a/promo.png?", "http://h/a/promo.png", 0, "promo_0.png"},
      {"http://h/a/noext?5", "http://h/a/noext", 5, "noext_5"},
      {"http://h/a/two.dots.jpeg?1", "http://h/a/two.dots.jpeg", 1, "two.dots_1.jpeg"},
      {"file:///srv/promo/banner.png?3", "file:///srv/promo/banner.png", 3, "banner_3.png"},
  };
  for (const Case& c : cases) {
    ImageAddress a = SplitImageAddress(c.address);
    EXPECT_EQ(a.key, c.key) << c.address;
    EXPECT_EQ(a.version, c.version) << c.address;
    auto name = CacheFileName(a.key, a.version);
    ASSERT_TRUE(name) << c.address;
    EXPECT_EQ(name->file, c.file) << c.address;
  }
  auto parts = CacheFileName("http://h/a/promo.png", 9);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->base, "promo");
  EXPECT_EQ(parts->extension, ".png");
}

TEST(IAS_CacheName, DownloadedNamesThatCouldEscapeAreRefused) {
  // The key with a NUL needs its length of 17 spelled out; otherwise the string would end at "x",
  // which is an ordinary name.
  const std::string bad[] = {"http://h/a/..",        "http://h/a/..png",       "http://h/a\\..\\x.png",
                             "http://h/a/x\n.png",   "http://h/a/x\x01.png",   std::string("http://h/a/x\0.png", 17),
                             "http://h/a/" + std::string(300, 'a') + ".png"};
  for (const std::string& key : bad) EXPECT_FALSE(CacheFileName(key, 1)) << key;
}

// Two keys whose files share a name must not share a cache file: each takes the name with its key's
// hash, which is the same on every launch; a name only one key takes stays plain.
TEST(IAS_CacheName, KeysThatShareAFileNameAreToldApart) {
  const std::vector<ImageAddress> feed = {SplitImageAddress("http://h/x/banner.png?3"),
                                          SplitImageAddress("http://h/y/banner.png?3"),
                                          SplitImageAddress("http://h/x/banner.png?3"),  // the same key again
                                          SplitImageAddress("http://h/z/banner.png?4"),  // another version
                                          SplitImageAddress("http://h/x/solo.png?3")};
  // The repeated x key is no collision with itself, and the z banner has version 4, so only
  // banner_3.png is claimed by two keys.
  EXPECT_EQ(CollidingNames(feed), (std::set<std::string>{"banner_3.png"}));
  const auto x = CacheFileName("http://h/x/banner.png", 3, true);
  const auto y = CacheFileName("http://h/y/banner.png", 3, true);
  ASSERT_TRUE(x && y);
  EXPECT_NE(x->file, y->file);
  EXPECT_EQ(x->file, CacheFileName("http://h/x/banner.png", 3, true)->file);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(x->file.rfind("banner_3-", 0), 0u) << x->file;
  // 9 characters of "banner_3-", 8 of hash and 4 of ".png" make 21.
  EXPECT_EQ(x->file.size(), std::string("banner_3-01234567.png").size()) << x->file;
  EXPECT_EQ(x->extension, ".png");
  EXPECT_EQ(CacheFileName("http://h/x/solo.png", 3)->file, "solo_3.png");
  // Without the y key, what is left is one key twice and another version, so no name is shared.
  EXPECT_TRUE(CollidingNames({feed[0], feed[2], feed[3]}).empty());
}

}  // namespace
}  // namespace curb::ias
