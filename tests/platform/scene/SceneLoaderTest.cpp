#include <gtest/gtest.h>

#include "platform/core/Log.h"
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

struct BadScene {
  const char* what;
  const char* json;
  const char* mustMention;
};

class SceneLoaderFaults : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderFaults, FailWithOneLineAndKeepTheRunningScene) {
  TestWorld w;
  w.WriteScene("Good", R"({"objects": [{"name": "Stay", "components": [{"type": "Probe"}]}]})");
  w.WriteScene("Bad", GetParam().json);
  ASSERT_TRUE(w.engine.LoadSceneNow("Good"));
  w.Frames(1);
  LogCapture log;
  w.engine.LoadScene("Bad");
  w.Frames(2);
  EXPECT_EQ(w.engine.sceneName(), "Good");
  EXPECT_NE(w.engine.Find("/Stay"), nullptr);
  ASSERT_GE(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Bad.json"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find(GetParam().mustMention), std::string::npos) << log.lines()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderFaults,
    ::testing::Values(
        BadScene{"not json", R"({"objects": [)", "not valid JSON"},
        BadScene{"no objects", R"({"things": []})", "no \"objects\""},
        BadScene{"unknown type", R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Nope"}]}]}]})", "/X/Y"},
        BadScene{"unknown field", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "colour": 1}]}]})", "unknown field \"colour\""},
        BadScene{"wrong type", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": "three"}]}]})", "Probe.number"},
        BadScene{"float for int", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "number": 1.5}]}]})", "/X"},
        BadScene{"dangling reference", R"({"objects": [{"name": "X", "components": [{"type": "Probe", "target": "/Nowhere"}]}]})", "/Nowhere"},
        BadScene{"wrong component at path", R"({"objects": [{"name": "P"}, {"name": "X", "components": [{"type": "Probe", "peer": "/P"}]}]})", "/X"},
        BadScene{"missing prefab", R"({"objects": [{"name": "X", "prefab": "ghost"}]})", "ghost"},
        BadScene{"prefab path escape", R"({"objects": [{"name": "X", "prefab": "../scenes/Good"}]})", "plain name"},
        BadScene{"bad layer", R"({"objects": [{"name": "X", "layer": 40}]})", "layer"},
        BadScene{"bad position", R"({"objects": [{"name": "X", "position": [1, 2]}]})", "/X"},
        BadScene{"unknown key", R"({"objects": [{"name": "X", "colour": "red"}]})", "colour"},
        BadScene{"nameless", R"({"objects": [{"tag": "Coin"}]})", "no name"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(SceneLoader, MissingSceneFileFailsTheStartLoad) {
  TestWorld w;
  LogCapture log;
  EXPECT_FALSE(w.engine.LoadSceneNow("Missing"));
  EXPECT_FALSE(w.engine.LoadSceneNow("../etc/passwd"));
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace curb
