/*
 * Writes scene and prefab files into a temporary world, loads them through the engine, and checks
 * either the objects that come out or the single log line that refuses the file. Good files are
 * checked by finding objects by path and reading their Probe components; bad ones come mostly as
 * table rows, with small builders for text too deep or too wide to write by hand. The merge cases
 * and the fault table load each file twice, in the foreground and in the background. LogCapture
 * has to exist before the load, since the checks count the lines logged while it lives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

using test::Probe;
using test::TestWorld;

TEST(SceneLoader, SetsFieldsReferencesTransformsAndPrefabs) {
  TestWorld w;
  w.dir.Write("assets/prefabs/coin.json", R"({"name": "Coin", "tag": "Coin", "layer": 3,
    "components": [{"type": "Probe", "label": "coin", "number": 2}],
    "children": [{"name": "Sparkle"}]})");
  // The references need the finished tree: Sparkle comes only from the prefab's children, and
  // "./Sparkle" starts at the object that holds the Probe, while a leading slash starts at the
  // scene's root. They can be resolved only once the prefabs are expanded and the children exist.
  w.WriteScene("S", R"({"objects": [
    {"name": "Level", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
      {"prefab": "coin", "name": "Coin7", "position": [0, 0, 5],
       "components": [{"type": "Probe", "number": 9, "target": "./Sparkle"}]}]},
    {"name": "Boss", "components": [{"type": "Probe", "label": "boss", "amount": 2.5,
       "point": [1, 2, 3], "peer": "/Level/Coin7", "list": ["/Level", "/Level/Coin7/Sparkle"]}]}
  ]})");
  ASSERT_TRUE(w.engine.LoadSceneNow("S"));
  GameObject* coin = w.engine.Find("/Level/Coin7");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->tag(), "Coin");
  EXPECT_EQ(coin->layer(), 3);
  auto* cp = coin->GetComponent<Probe>();
  EXPECT_EQ(cp->label, "coin");  // from the prefab
  EXPECT_EQ(cp->number, 9);      // overridden by the instance
  EXPECT_EQ(cp->target, w.engine.Find("/Level/Coin7/Sparkle"));
  // The parent at (1,2,3) is turned 90° left, which takes its local +z to world +x.
  glm::vec3 p = coin->position();
  // The local offset (0, 0, 5) becomes (5, 0, 0), and adding the parent's (1, 2, 3) gives (6, 2,
  // 3). The tolerance takes up the rounding of the rotation.
  EXPECT_NEAR(p.x, 6.0f, 1e-4);
  EXPECT_NEAR(p.y, 2.0f, 1e-4);
  EXPECT_NEAR(p.z, 3.0f, 1e-4);
  auto* boss = w.engine.Find("/Boss")->GetComponent<Probe>();
  EXPECT_EQ(boss->peer, cp);
  EXPECT_FLOAT_EQ(boss->amount, 2.5f);
  EXPECT_EQ(boss->point, glm::vec3(1, 2, 3));
  ASSERT_EQ(boss->list.size(), 2u);
  EXPECT_EQ(boss->list[1]->name(), "Sparkle");
}

// An instance's components merge into the prefab's by type, each of the prefab's taking at most one;
// the rest are added, each on its own, whether the prefab had none, some of other types or the same.
TEST(SceneLoader, AnInstancesComponentsMergeOneForOneAndTheRestAreAdded) {
  struct Case {
    const char* what;
    const char* prefab;    // the prefab's components
    const char* instance;  // the instance's
    std::vector<std::pair<std::string, int>> probes;  // label and number of each Probe, in order
  };
  // A Probe that the files give no label or number shows as "?" and 0. Traced for one merged, two
  // added: the instance's first Probe takes the prefab's only one, giving {"base", 9}; the next
  // two find none left and are added as x and y.
  const Case cases[] = {
      {"an empty prefab, two added", "[]", R"([{"type": "Probe", "label": "a"}, {"type": "Probe", "label": "b"}])",
       {{"a", 0}, {"b", 0}}},
      {"an empty prefab, three added", "[]",
       R"([{"type": "Probe", "label": "a"}, {"type": "Probe", "label": "b"}, {"type": "Probe", "number": 3}])",
       {{"a", 0}, {"b", 0}, {"?", 3}}},
      {"one merged, two added", R"([{"type": "Probe", "label": "base"}])",
       R"([{"type": "Probe", "number": 9}, {"type": "Probe", "label": "x"}, {"type": "Probe", "label": "y"}])",
       {{"base", 9}, {"x", 0}, {"y", 0}}},
      {"two merged in order", R"([{"type": "Probe", "label": "p1"}, {"type": "Probe", "label": "p2"}])",
       R"([{"type": "Probe", "number": 1}, {"type": "Probe", "number": 2}])", {{"p1", 1}, {"p2", 2}}},
      {"nothing from the instance", R"([{"type": "Probe", "label": "only", "number": 4}])", "[]", {{"only", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    w.dir.Write("assets/prefabs/p.json", std::string(R"({"name": "P", "components": )") + c.prefab + "}");
    w.WriteScene("S", std::string(R"({"objects": [{"name": "X", "prefab": "p", "components": )") + c.instance + "}]}");
    // Both ways of loading run in the same world, so the background pass loads S over the S
    // already there and must end with the same Probes, not with twice as many.
    for (bool background : {false, true}) {
      if (background) {
        auto op = w.engine.LoadSceneInBackground("S");
        // The background load has these three frames to finish. isDone is checked along with
        // failed, since not having failed does not mean having finished.
        w.Frames(3);
        ASSERT_TRUE(op->isDone() && !op->failed());
      } else {
        ASSERT_TRUE(w.engine.LoadSceneNow("S"));
      }
      GameObject* x = w.engine.Find("/X");
      ASSERT_NE(x, nullptr);
      std::vector<std::pair<std::string, int>> got;
      for (const auto& comp : x->components()) {
        if (auto* p = dynamic_cast<Probe*>(comp.get())) got.emplace_back(p->label, p->number);
      }
      EXPECT_EQ(got, c.probes);
    }
  }
}

// One row of the fault table: what names the test, json becomes Bad.json, prefabs are written next
// to the scene's folder, and mustMention is a piece of the log line rather than the whole of it.
struct BadScene {
  const char* what;
  std::string json;
  const char* mustMention;
  std::vector<std::pair<std::string, std::string>> prefabs = {};  // name, text
};

// gtest prints a failing row through this; without it the row would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const BadScene& b) { return os << b.what; }

// A list of `depth` objects, each the only child of the one before.
std::string NestedChain(int depth) {
  // Depth 2 gives [{"name": "N", "children": [{"name": "N", "children": []}]}]. Loops rather than
  // recursion build it, so a depth of 10000 uses no stack here.
  std::string text = "[";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]";
}

std::string NestedChildren(int depth) { return R"({"objects": )" + NestedChain(depth) + "}"; }

// Prefab fan-out: each level holds `width` instances of the next, `levels` deep.
std::vector<std::pair<std::string, std::string>> FanOut(int width, int levels) {
  // Width 20 and 6 levels make six short files, f0 to f5, that stand for 1 + 20 + 400 + 8000 +
  // 160000 + 3200000 = 3368421 objects once expanded.
  std::vector<std::pair<std::string, std::string>> prefabs;
  for (int l = 0; l < levels; ++l) {
    std::string children;
    // The last level gets no children, as l + 1 would name a prefab that is not written; the comma
    // goes before each child but the first.
    for (int i = 0; l + 1 < levels && i < width; ++i)
      children += std::string(i ? "," : "") + R"({"name": "C", "prefab": "f)" + std::to_string(l + 1) + "\"}";
    prefabs.emplace_back("f" + std::to_string(l), R"({"name": "F", "children": [)" + children + "]}");
  }
  return prefabs;
}

// An object whose Probe list field nests `depth` deep; an instance of prefab "p" when `prefab`.
std::string DeepList(int depth, bool prefab) {
  // Depth 3 writes the list as [[[]]]. The prefab changes where the depth is met: read as a field,
  // the list fails at its first item, which is no path, while over a prefab the nesting limit
  // stops it first.
  return R"({"objects": [{"name": "X", )" + std::string(prefab ? R"("prefab": "p", )" : "") +
         R"("components": [{"type": "Probe", "list": )" + std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
}

const std::vector<std::pair<std::string, std::string>> kProbePrefab = {{"p", R"({"components": [{"type": "Probe"}]})"}};

class SceneLoaderFaults : public ::testing::TestWithParam<BadScene> {};

// Each hostile file fails its load with one line naming the file and the fault, whether it is loaded
// at once or in the background, and the running scene stays.
TEST_P(SceneLoaderFaults, FailWithOneLineAndKeepTheRunningScene) {
  TestWorld w;
  // Stay is the mark of the running scene: if it can still be found after a refused load, that
  // scene was not replaced.
  w.WriteScene("Good", R"({"objects": [{"name": "Stay", "components": [{"type": "Probe"}]}]})");
  w.WriteScene("Bad", GetParam().json);
  for (const auto& [name, text] : GetParam().prefabs) w.dir.Write("assets/prefabs/" + name + ".json", text);
  ASSERT_TRUE(w.engine.LoadSceneNow("Good"));
  w.Frames(1);
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "in the background" : "after the frame");
    // A capture for each pass, so the second counts only its own line; it opens after Good has
    // loaded, which keeps that load's output out of the count.
    LogCapture log;
    std::shared_ptr<SceneLoadOp> op;
    if (background) {
      op = w.engine.LoadSceneInBackground("Bad");
    } else {
      w.engine.LoadScene("Bad");
    }
    w.Frames(2);
    if (op) {
      EXPECT_TRUE(op->isDone());
      EXPECT_TRUE(op->failed());
    }
    EXPECT_EQ(w.engine.sceneName(), "Good");
    EXPECT_NE(w.engine.Find("/Stay"), nullptr);
    // ASSERT rather than EXPECT, because the next lines read the first entry, which an empty log
    // does not have. Asking for exactly one also catches a fault reported twice.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Bad.json"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(GetParam().mustMention), std::string::npos) << log.lines()[0];
  }
}

// Some numbers would turn into valid ones if cut down: 4294967297 is 2^32 + 1 and would wrap to 1
// in 32 bits, and 18446744073709551615 is 2^64 - 1 and would become -1. 1e300 and 1e60 fit a
// double but pass the largest float, about 3.4e38. Of the rows with deep children, 70 lies just
// past the limit of 64 levels and 10000 far past it. Over a prefab the limit expected is 256
// instead, and the fan-out row passes 100000 objects without any deep nesting.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderFaults,
    ::testing::Values(
        BadScene{"not json", R"({"objects": [)", "not valid JSON"},
        BadScene{"no objects", R"({"things": []})", "no \"objects\""},
        BadScene{"objects not a list", R"({"objects": {"name": "X"}})", "\"objects\" must be a list"},
        BadScene{"children not a list", R"({"objects": [{"name": "X", "children": {"name": "Y"}}]})",
                 "/X: \"children\" must be a list"},
        BadScene{"unknown type", R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Nope"}]}]}]})", "/X/Y"},
        BadScene{"unknown field", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "colour": 1}]}]})", "unknown field \"colour\""},
        BadScene{"wrong type", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": "three"}]}]})", "Probe.number"},
        BadScene{"float for int", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": 1.5}]}]})", "/X"},
        BadScene{"int beyond 32 bits", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": 4294967297}]}]})", "Probe.number: number out of 32-bit range"},
        BadScene{"unsigned 64-bit int", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": 18446744073709551615}]}]})", "Probe.number: number out of 32-bit range"},
        BadScene{"float beyond a float", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "amount": 1e300}]}]})", "Probe.amount: number out of range"},
        BadScene{"vector beyond a float", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "point": [0, -1e60, 0]}]}]})", "Probe.point"},
        BadScene{"position beyond a float", R"({"objects": [{"name": "X", "position": [1e300, 0, 0]}]})", "/X: \"position\""},
        BadScene{"dangling reference", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "target": "/Nowhere"}]}]})", "/Nowhere"},
        BadScene{"wrong component at path", R"({"objects": [{"name": "P"}, {"name": "X", "components": [{"type": "Probe", "peer": "/P"}]}]})", "/X"},
        BadScene{"kept object refers into the scene",
                 R"({"objects": [{"name": "Panel"}, {"name": "K", "keep": true, "children": [{"name": "Button", "components": [{"type": "Probe", "target": "/Panel"}]}]}]})",
                 "/K/Button: Probe.target: reference \"/Panel\": a kept object may refer only to kept objects"},
        BadScene{"missing prefab", R"({"objects": [{"name": "X", "prefab": "ghost"}]})", "ghost"},
        BadScene{"prefab path escape", R"({"objects": [{"name": "X", "prefab": "../scenes/Good"}]})", "plain name"},
        BadScene{"prefab that is its own child", R"({"objects": [{"name": "X", "prefab": "loop"}]})",
                 "prefab \"loop\" contains itself", {{"loop", R"({"name": "L", "children": [{"name": "Again", "prefab": "loop"}]})"}}},
        BadScene{"prefabs that contain each other", R"({"objects": [{"name": "X", "prefab": "a"}]})",
                 "contains itself",
                 {{"a", R"({"name": "A", "children": [{"name": "B", "prefab": "b"}]})"},
                  {"b", R"({"name": "B", "children": [{"name": "A", "prefab": "a"}]})"}}},
        BadScene{"prefab fan-out", R"({"objects": [{"name": "X", "prefab": "f0"}]})", "more than 100000 objects", FanOut(20, 6)},
        BadScene{"children 10k deep", NestedChildren(10000), "objects nest deeper than 64 levels"},
        BadScene{"children 70 deep", NestedChildren(70), "objects nest deeper than 64 levels"},
        BadScene{"a field nested 100k deep", DeepList(100000, false), "Probe.list: item 0: expected an object path"},
        BadScene{"a field nested 100k deep over a prefab", DeepList(100000, true), "/X: nests deeper than 256 levels", kProbePrefab},
        BadScene{"a prefab nested 100k deep", R"({"objects": [{"name": "X", "prefab": "deep"}]})",
                 "prefab \"deep\" nests deeper than 256 levels",
                 {{"deep", R"({"components": [{"type": "Probe", "list": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}"}}},
        BadScene{"an instance with children 10k deep", R"({"objects": [{"name": "X", "prefab": "p", "children": )" +
                 NestedChain(10000) + "}]}", "/X: nests deeper than 256 levels", kProbePrefab},
        BadScene{"number as a name", R"({"objects": [{"name": 5}]})", "no name"},
        BadScene{"number as a name, with a prefab", R"({"objects": [{"name": 5, "prefab": "p"}]})", "no name",
                 {{"p", R"({"components": [{"type": "Probe"}]})"}}},
        BadScene{"null as a component type", R"({"objects": [{"name": "X", "components": [{"type": null}]}]})", "no \"type\""},
        BadScene{"null type over a prefab's component", R"({"objects": [{"name": "X", "prefab": "p", "components": [{"type": null}]}]})",
                 "no \"type\"", {{"p", R"({"components": [{"type": "Probe"}]})"}}},
        BadScene{"a number as a component", R"({"objects": [{"name": "X", "prefab": "p", "components": [7]}]})",
                 "no \"type\"", {{"p", R"({"components": [{"type": "Probe"}]})"}}},
        BadScene{"bad layer", R"({"objects": [{"name": "X", "layer": 40}]})", "layer"},
        BadScene{"layer that wraps to 1", R"({"objects": [{"name": "X", "layer": 4294967297}]})", "\"layer\" is not a layer number"},
        BadScene{"negative layer", R"({"objects": [{"name": "X", "layer": -1}]})", "\"layer\" is not a layer number"},
        BadScene{"bad position", R"({"objects": [{"name": "X", "position": [1, 2]}]})", "/X"},
        BadScene{"unknown key", R"({"objects": [{"name": "X", "colour": "red"}]})", "colour"},
        BadScene{"nameless", R"({"objects": [{"tag": "Coin"}]})", "no name"},
        // A list that is not one would be replaced by the instance's without a word (a coin losing its
        // collider); the prefab is broken and says so.
        BadScene{"a prefab's components that are no list", R"({"objects": [{"name": "X", "prefab": "p", "components": [{"type": "Probe"}]}]})",
                 "/X: the prefab's \"components\" must be a list", {{"p", R"({"components": {"type": "Probe", "number": 2}})"}}},
        BadScene{"a prefab's children that are no list", R"({"objects": [{"name": "X", "prefab": "p", "children": [{"name": "C"}]}]})",
                 "/X: the prefab's \"children\" must be a list", {{"p", R"({"children": {"name": "C"}})"}}},
        BadScene{"an instance's components that are no list", R"({"objects": [{"name": "X", "prefab": "p", "components": {"type": "Probe"}}]})",
                 "/X: \"components\" must be a list", kProbePrefab}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in a test name, so "not json" becomes
      // not_json. The names must also stay unique, so two rows may not differ in punctuation
      // alone.
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A scene, prefab or layer list that is no file: a folder, a pipe (which would block a plain open) or
// a device that never ends. One line each; nothing hangs.
TEST(SceneLoader, FilesThatAreNoFilesAreRefusedWithOneLine) {
  struct Case {
    const char* what;
    // Builds the odd file under the assets folder. It returns void, as ASSERT_EQ requires; a
    // failure there leaves the lambda but not the test.
    std::function<void(const std::filesystem::path& assets)> make;
    const char* mustMention;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"scene is a folder", [](const fs::path& a) { fs::create_directories(a / "scenes/Bad.json"); }, "Bad.json is a directory"},
      {"scene is a pipe", [](const fs::path& a) { ASSERT_EQ(mkfifo((a / "scenes/Bad.json").c_str(), 0600), 0); },
       "Bad.json is not a regular file"},
      {"scene is /dev/zero", [](const fs::path& a) { fs::create_symlink("/dev/zero", a / "scenes/Bad.json"); },
       "Bad.json is not a regular file"},
      {"prefab is /dev/zero",
       [](const fs::path& a) {
         // The temporary stream closes at the end of the statement, so the scene is on disk before
         // the load. The scene's own text is valid, and the fault lies in its prefab alone.
         std::ofstream(a / "scenes/Bad.json") << R"({"objects": [{"name": "X", "prefab": "z"}]})";
         fs::create_symlink("/dev/zero", a / "prefabs/z.json");
       },
       "prefab \"z\" is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    const fs::path assets = w.dir.path() / "assets";
    // Made first, since mkfifo, create_symlink and ofstream create no missing parent folders.
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    c.make(assets);
    LogCapture log;
    EXPECT_FALSE(w.engine.LoadSceneNow("Bad"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.mustMention), std::string::npos) << log.lines()[0];
  }
}

TEST(Layers, AListThatIsNoFileLeavesOnlyDefaultWithOneLine) {
  namespace fs = std::filesystem;
  // The first string has two uses: "folder" is a marker for making a directory, and anything else
  // is the target of the symlink.
  const std::pair<const char*, const char*> cases[] = {{"folder", "is a directory"}, {"/dev/zero", "is not a regular file"}};
  for (const auto& [kind, mention] : cases) {
    SCOPED_TRACE(kind);
    test::TempDir dir;
    const fs::path file = dir.path() / "layers.json";
    // Compared as a std::string, since == on two char pointers would compare addresses.
    if (std::string(kind) == "folder") {
      fs::create_directories(file);
    } else {
      fs::create_symlink(kind, file);
    }
    LogCapture log;
    Layers::Load(file);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(mention), std::string::npos) << log.lines()[0];
    // Default keeps number 0 even when the list cannot be read, and a name that is not a layer
    // gives -1.
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Coins"), -1);
  }
}

TEST(SceneLoader, MissingSceneFileFailsTheStartLoad) {
  TestWorld w;
  // One capture spans both loads, so the count is two lines in all.
  LogCapture log;
  EXPECT_FALSE(w.engine.LoadSceneNow("Missing"));
  EXPECT_FALSE(w.engine.LoadSceneNow("../etc/passwd"));
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace curb
