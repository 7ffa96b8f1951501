/*
 * Checks how a list of layer names and distances becomes the camera's table of 32 cull distances,
 * where 0 means that the layer is drawn to the far clip. Three tests build their objects in code,
 * fill in the list while the object is hidden and read the table as soon as it is shown, with no
 * frame in between. A log sink records what is reported on the way. The last test compares the
 * driving camera of the real scene with its own list.
 */
#include <gtest/gtest.h>

#include "CodeWorld.h"
#include "game/LimitRenderDistance.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::CodeWorld;
using test::GameWorld;

// Records each log line from its construction to its destruction, so a test creates it after the
// set-up whose lines it does not want to count. The sink holds this object's address, so it must
// not be copied or moved.
struct Lines {
  std::vector<std::pair<LogLevel, std::string>> all;
  // Declared after the vector, so the list exists before the sink can write to it.
  int id = Log::AddSink([this](LogLevel l, std::string_view s) { all.emplace_back(l, std::string(s)); });
  ~Lines() { Log::RemoveSink(id); }
  int Count(LogLevel level) const {
    int n = 0;
    for (auto& [l, s] : all) n += l == level;
    return n;
  }
};

// A camera object made in code with the given entries.
Camera* Limited(CodeWorld& w, std::vector<LayerRenderLimitData> entries, bool withCamera = true) {
  GameObject* o = w.Make("Cam");
  // Hidden while it is put together: the component does its work when the object is shown, and by
  // then the list must be filled.
  o->SetShown(false);
  Camera* cam = withCamera ? w.Add<Camera>(o) : nullptr;
  w.Add<LimitRenderDistance>(o)->RenderLimitData = std::move(entries);
  o->SetShown(true);
  return cam;
}

TEST(LimitRenderDistance, EntriesSetTheirLayersLaterOnesWinAndTheRestStayAtTheFarClip) {
  CodeWorld w;
  Lines log;
  Camera* cam = Limited(w, {{"Props", 80}, {"Buildings", 400}, {"Props", 60}, {"Coins", 150}});
  std::array<float, 32> expected{};
  expected[10] = 60;   // Props: the later entry
  expected[11] = 150;  // Coins
  expected[13] = 400;  // Buildings
  EXPECT_EQ(cam->layerCullDistances, expected);
  EXPECT_EQ(cam->LayerDrawDistance(0), cam->farClip);
  EXPECT_EQ(cam->LayerDrawDistance(10), 60.0f);
  EXPECT_TRUE(log.all.empty());
}

TEST(LimitRenderDistance, AnUnknownLayerNameIsSkippedWithAWarning) {
  CodeWorld w;
  Lines log;
  Camera* cam = Limited(w, {{"NoSuchLayer", 50}, {"", 70}, {"Trees", 250}});
  std::array<float, 32> expected{};
  expected[14] = 250;
  EXPECT_EQ(cam->layerCullDistances, expected);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(LimitRenderDistance, WithoutACameraItLogsTheErrorAndTouchesNoCamera) {
  CodeWorld w;
  GameObject* other = w.Make("OtherCamera");
  Camera* untouched = w.Add<Camera>(other);
  // A value other than zero, so that clearing the table would be noticed as well as writing 80
  // into it.
  untouched->layerCullDistances[10] = 5;
  const auto before = untouched->layerCullDistances;
  Lines log;
  Limited(w, {{"Props", 80}}, false);
  ASSERT_EQ(log.all.size(), 1u);
  EXPECT_EQ(log.all[0].first, LogLevel::Error);
  EXPECT_EQ(log.all[0].second, "LimitRenderDistance was not attached to a camera!");
  EXPECT_EQ(untouched->layerCullDistances, before);
}

TEST(LimitRenderDistance, TheDrivingCameraOfTheSceneGetsItsTable) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}}));
  GameObject* carCamera = w.engine.Find("/CarCamera");
  ASSERT_NE(carCamera, nullptr);
  auto* cam = carCamera->GetComponent<Camera>();
  auto* limit = carCamera->GetComponent<LimitRenderDistance>();
  ASSERT_TRUE(cam && limit);
  EXPECT_EQ(limit->selfCamera(), cam);
  ASSERT_FALSE(limit->RenderLimitData.empty());
  // The comparison holds only while the scene's list names each layer once, since a later entry
  // for the same layer replaces an earlier one.
  for (const LayerRenderLimitData& e : limit->RenderLimitData) {
    const int layer = Layers::NameToLayer(e.LayerName);
    // An unknown name gives a negative number, which would turn into a huge index in the cast
    // below.
    ASSERT_GE(layer, 0) << e.LayerName;
    EXPECT_EQ(cam->layerCullDistances[static_cast<size_t>(layer)], e.RenderDistance) << e.LayerName;
  }
  EXPECT_EQ(cam->layerCullDistances[0], 0.0f);  // Default: drawn to the far clip
}

}  // namespace
}  // namespace curb
