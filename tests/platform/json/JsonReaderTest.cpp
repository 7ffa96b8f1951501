/*
 * Parses short JSON texts and walks the resulting nodes, checking that a wrong kind or a missing
 * place gives an absent value rather than a failure. Texts that are malformed, too deep or too
 * large are refused with a reason, and a new document can be built from nodes of another.
 */
#include "platform/json/JsonReader.h"

#include <gtest/gtest.h>

namespace curb {
namespace {

TEST(JsonReader, ReadsMembersElementsCountsAndStrings) {
  std::string why;
  auto doc = JsonDocument::Parse(R"({"slots": [{"slotid": "1a", "n": 3}, "x"], "other": true})", &why);
  ASSERT_TRUE(doc) << why;
  JsonNode root = doc->Root();
  EXPECT_TRUE(root.IsObject());
  EXPECT_EQ(root.Count(), 2u);
  JsonNode slots = root["slots"];
  ASSERT_TRUE(slots.IsArray());
  EXPECT_EQ(slots.Count(), 2u);
  EXPECT_EQ(slots.At(0)["slotid"].String().value_or("?"), "1a");
  EXPECT_EQ(slots.At(1).String().value_or("?"), "x");
  // Wrong kinds and missing places read as absent, never as a crash.
  EXPECT_FALSE(slots.At(0)["n"].String());
  EXPECT_FALSE(slots.At(2).exists());
  // An absent node can be indexed again, so a long path needs only one check at its end.
  EXPECT_FALSE(root["missing"]["deeper"].At(4).exists());
  EXPECT_EQ(root["missing"].Count(), 0u);
  EXPECT_FALSE(slots["slotid"].exists());
  // The text comes back compact and with its keys sorted: "n" is printed first although "slotid"
  // was first in the input.
  EXPECT_EQ(slots.At(0).ToText(), R"({"n":3,"slotid":"1a"})");
  EXPECT_EQ(JsonNode().ToText(), "");
}

TEST(JsonReader, RefusesBadTextsWithAReason) {
  struct Case {
    std::string text;
    JsonLimits limits;
    std::string reason;
  };
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // The 200000 open brackets are never closed, so that text is invalid as well, but the reason
  // reported is its depth.
  const Case cases[] = {
      {"{\"slots\": [", {}, "not valid JSON"},
      {"", {}, "not valid JSON"},
      {"{\"a\": \"\xff\"}", {}, "not valid JSON"},
      {deep, {}, "nests deeper than 32"},
      {std::string(200000, '[') , {}, "nests deeper than 32"},
      {"[1, 2, 3]", {.maxBytes = 4}, "larger than 4"},
  };
  for (const Case& c : cases) {
    std::string why;
    // Only the first 40 characters go into a failure message, which keeps the huge text out of the
    // log.
    EXPECT_FALSE(JsonDocument::Parse(c.text, &why, c.limits)) << c.text.substr(0, 40);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  // Brackets inside strings are text, not nesting.
  std::string why;
  // The escaped quote doesn't end the string, so the bracket after it is still text and the depth
  // stays 1.
  EXPECT_TRUE(JsonDocument::Parse("[\"" + std::string(100, '[') + "\\\"[\"]", &why)) << why;
  // A depth of exactly 32 is still accepted.
  EXPECT_TRUE(JsonDocument::Parse(std::string(32, '[') + std::string(32, ']'), &why)) << why;
}

TEST(JsonReader, BuildsAnObjectWithCopiedElements) {
  auto doc = JsonDocument::Parse(R"([{"a": "1"}, {"a": "2"}])", nullptr);
  ASSERT_TRUE(doc);
  // Elements keep the order given here, and the empty node in the middle is skipped instead of
  // becoming null.
  JsonDocument made = JsonDocument::ObjectWithArray("slots", {doc->Root().At(1), JsonNode(), doc->Root().At(0)});
  EXPECT_EQ(made.Root().ToText(), R"({"slots":[{"a":"2"},{"a":"1"}]})");
}

}  // namespace
}  // namespace curb
