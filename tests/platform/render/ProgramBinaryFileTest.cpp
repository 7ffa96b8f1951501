/*
 * Checks that a program binary stored as text header plus raw bytes can be decoded only with the
 * key that made it. One made-up key and binary serve the tests: they encode the pair, change
 * either the file or the wanted key, and decode again. A refusal must also give its reason through
 * the string pointer.
 */
#include <gtest/gtest.h>

#include "platform/render/ProgramBinaryFile.h"

namespace curb {
namespace {

const ProgramBinaryKey kMade{"0.1.0", "Mesa / llvmpipe (LLVM 15.0.6, 256 bits) / 4.5 (Core Profile) Mesa 22.3.6",
                             ProgramSourceHash("sky", "void main() {}", "out vec4 c; void main() { c = vec4(1); }")};
// The length is passed because the bytes hold a zero, which would otherwise end the string after
// one byte. The line break among them must survive the text header's parsing.
const ProgramBinary kBinary{0x8A3F, std::string("\x01\x00\x02\n\xff", 5)};

TEST(ProgramBinaryFile, TheBinaryComesBackWholeForTheDriverGameAndSourcesThatMadeIt) {
  std::string why;
  const auto back = DecodeProgramBinary(EncodeProgramBinary(kMade, kBinary), kMade, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->format, kBinary.format);
  EXPECT_EQ(back->bytes, kBinary.bytes);
}

TEST(ProgramBinaryFile, AStaleForeignOrDamagedFileIsRefusedWithItsReason) {
  const std::string good = EncodeProgramBinary(kMade, kBinary);
  // Works on a copy of kMade, so each stale case differs from the file's key in one field.
  auto with = [](auto change) {
    ProgramBinaryKey k = kMade;
    change(k);
    return k;
  };
  struct Case {
    const char* what;
    std::string file;
    ProgramBinaryKey want;
    const char* reason;
  } cases[] = {
      {"an older game", good, with([](auto& k) { k.gameVersion = "0.2.0"; }), "made by game version 0.1.0"},
      {"another renderer", good, with([](auto& k) { k.driver = "Mesa / softpipe / 4.5"; }), "made for another driver"},
      {"a driver update", good, with([](auto& k) { k.driver += " (updated)"; }), "made for another driver"},
      {"an edited shader", good,
       with([](auto& k) { k.sourceHash = ProgramSourceHash("sky", "void main() { }", "out vec4 c; void main() { c = vec4(1); }"); }),
       "its shaders have changed"},
      {"a cut file", good.substr(0, good.size() - 2), kMade, "cut short"},
      {"bytes past the binary", good + "x", kMade, "not a program binary"},
      {"an empty file", "", kMade, "not a program binary"},
      {"another file", "PNG\r\n", kMade, "not a program binary"},
      {"a header without its size", good.substr(0, good.find("size ")), kMade, "not a program binary"},
  };
  // The cut file loses 2 of its 5 payload bytes but keeps its header, hence "cut short". One byte
  // too many is refused as well, so the stated size must match exactly.
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeProgramBinary(c.file, c.want, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(ProgramBinaryFile, TheSourceHashTellsTheStagesApart) {
  // Both pairs join to "abc", so the hash has to mark where one stage ends.
  EXPECT_NE(ProgramSourceHash("p", "ab", "c"), ProgramSourceHash("p", "a", "bc"));
  EXPECT_NE(ProgramSourceHash("p", "a", "b"), ProgramSourceHash("q", "a", "b"));
  EXPECT_EQ(ProgramSourceHash("p", "a", "b"), ProgramSourceHash("p", "a", "b"));
}

TEST(ProgramBinaryFile, ALineBreakInADriverStringCannotForgeTheHeader) {
  ProgramBinaryKey odd = kMade;
  // The text after the break imitates a header line. The key must still match itself and not
  // kMade.
  odd.driver = "Vendor\nsource 0000000000000000";
  std::string why;
  EXPECT_TRUE(DecodeProgramBinary(EncodeProgramBinary(odd, kBinary), odd, &why)) << why;
  EXPECT_FALSE(DecodeProgramBinary(EncodeProgramBinary(odd, kBinary), kMade, &why));
}

}  // namespace
}  // namespace curb
