// Linked programs kept in the data folder: taken back on the next start when the driver, the game
// version and the sources match, refused (and compiled and kept anew) when any of them differs, and
// drawing the same frame either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DemoScene.h"
#include "GuiFixture.h"
#include "platform/core/FileRead.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ProgramBinaryFile.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

// The two fragment shaders differ only in swapped red and blue values, so both build but their
// sources don't match.
const char* const kVertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
const char* const kFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.2, 0.4, 0.6, 1.0); }\n";
const char* const kOtherFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.6, 0.4, 0.2, 1.0); }\n";

class ProgramBinaryTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the GL query
    // below would still run.
    if (IsSkipped()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats == 0) GTEST_SKIP() << "this driver hands out no program binaries (its shader cache is off)";
    store_ = {dir_.path() / "program-binaries", "0.1.0"};
  }
  // Builds a fresh program and tells whether it came from the kept file. A refused build leaves a
  // new binary behind, so two calls in a row with the same arguments should give false, then true.
  // A null store means store_.
  bool Kept(const char* fragment = kFragment, const ProgramBinaryStore* store = nullptr) {
    GlProgram p;
    std::string error;
    EXPECT_TRUE(p.Build("tint", kVertex, fragment, &error, store ? store : &store_)) << error;
    EXPECT_TRUE(p.linked());
    return p.fromKeptBinary();
  }
  std::filesystem::path File() const { return store_.folder / "tint.bin"; }
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the next build reads them.
  void Rewrite(const std::string& bytes) const { std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes; }
  std::string Read() const {
    std::string why;
    return ReadFileBounded(File(), 1u << 26, why).value_or("");
  }

  TempDir dir_;
  ProgramBinaryStore store_;
};

TEST_F(ProgramBinaryTest, AStaleOrForeignBinaryIsRefusedCompiledAndKeptAnew) {
  ASSERT_FALSE(Kept()) << "the first build had a binary to take";
  ASSERT_TRUE(Kept()) << "the second build did not take the kept binary";
  const std::string good = Read();
  // "driver " is 7 characters long, so this is where the recorded driver text begins; inserting
  // there changes that text and leaves the rest alone.
  const size_t driverAt = good.find("driver ") + 7;
  std::string foreign = good;
  foreign.insert(driverAt, "Another vendor ");
  std::string garbled = good;
  // Inverting the bits changes each of the last 64 bytes for certain, while the driver text nearer
  // the front still matches.
  for (size_t i = garbled.size() - 64; i < garbled.size(); ++i) garbled[i] = char(~garbled[i]);
  // Same folder, so the same tint.bin: only the version differs.
  const ProgramBinaryStore newer{store_.folder, "0.2.0"};
  struct Case {
    const char* what;
    std::string file;  // written in place of the kept one; empty: left as it is
    const char* fragment;
    const ProgramBinaryStore* store;
  } cases[] = {
      {"another driver's", foreign, kFragment, &store_},
      {"bytes the driver does not take", garbled, kFragment, &store_},
      {"from older sources", "", kOtherFragment, &store_},
      {"from another game version", "", kFragment, &newer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.file.empty()) Rewrite(c.file);
    EXPECT_FALSE(Kept(c.fragment, c.store));
    EXPECT_TRUE(Kept(c.fragment, c.store)) << "not kept anew";
    // Each case must start from the good file. Otherwise the version case would find the binary of
    // kOtherFragment left by the case before, and be refused for its sources instead.
    Rewrite(good);
  }
}

TEST_F(ProgramBinaryTest, TheRendererDrawsTheSameFrameFromKeptPrograms) {
  auto shoot = [&] {
    std::string why;
    renderer_ = GlRenderer::Create(*window_, &why, GlRendererOptions{.programBinaries = store_.folder, .gameVersion = "0.1.0"});
    EXPECT_NE(renderer_, nullptr) << why;
    if (!renderer_) return Image{};
    renderer_->KeepFrames(true);
    renderer_->SetQuality(2);
    DemoScene scene = MakeDemoScene(*renderer_);
    return RenderAndRead(scene.frame, 2);
  };
  const Image compiled = shoot();
  // Had the first run kept nothing, the second would compile too and equal frames would prove
  // nothing.
  EXPECT_FALSE(std::filesystem::is_empty(store_.folder));
  const Image kept = shoot();
  ASSERT_FALSE(compiled.empty());
  ExpectNotBlank(kept, "frame from kept programs");
  EXPECT_EQ(kept.rgba, compiled.rgba);
}

}  // namespace
}  // namespace curb::test
