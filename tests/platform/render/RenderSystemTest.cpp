/*
 * Runs small scenes through RenderSystem with a NullRenderer and checks what a frame would draw
 * and which objects are told they came into or went out of view. RenderWorld builds the engine,
 * the renderer and the system together; its helpers add props and cameras. Results appear only
 * after Frames has run. They are then read from the components' visible flags, the system's frame
 * and stats, the log, and the shared journal that SeenProbe writes to. Tests clear the journal
 * between steps so that it holds only the newest changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Quality.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

// Counts matching lines, not matches: a line that holds the text twice still adds one.
int Mentions(const LogCapture& log, std::string_view part) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

// Writes "<object>.visible" / "<object>.invisible" into the journal.
class SeenProbe : public Component {
 public:
  void OnBecameVisible() override { Journal().push_back(gameObject().name() + ".visible"); }
  void OnBecameInvisible() override { Journal().push_back(gameObject().name() + ".invisible"); }
};

// The references are bound after the TestWorld base is built, because they point into the runtime
// it creates. Rendering must be switched on in the config for that.
struct RenderWorld : TestWorld {
  NullRenderer& renderer;
  RenderSystem& system;
  RenderWorld()
      : TestWorld([](RuntimeConfig& c) { c.render = true; }), renderer(*runtime->nullRenderer()), system(*runtime->render()) {}

  GameObject* Prop(const std::string& name, glm::vec3 at, int layer = 0) {
    GameObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    o->SetLayer(layer);
    o->AddComponent<MeshRenderer>();
    // The probe sits on the same object as the MeshRenderer, so the object's name in the journal
    // tells whose visibility changed.
    o->AddComponent<SeenProbe>();
    return o;
  }
  // A camera at the origin looking down −Z.
  Camera* Eye(const std::string& name, float depth = 0, glm::vec3 at = {0, 0, 0}, glm::quat turn = {1, 0, 0, 0}) {
    GameObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    o->SetRotation(turn);
    auto* c = o->AddComponent<Camera>();
    // Among the shown cameras the one with the highest depth is on screen; the others still count
    // for visibility.
    c->depth = depth;
    return c;
  }
};

TEST(RenderSystem, NotifiesOnlyChangesAsPropsComeIntoAndOutOfView) {
  RenderWorld w;
  w.Eye("Eye");
  GameObject* ahead = w.Prop("Ahead", {0, 0, -20});
  GameObject* behind = w.Prop("Behind", {0, 0, 20});
  // Three frames with nothing moving must give one entry, not three. Behind starts out of view and
  // so gets no message at all.
  w.Frames(3);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Ahead.visible"}));
  EXPECT_TRUE(ahead->GetComponent<MeshRenderer>()->visible);
  EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->visible);

  Journal().clear();
  ahead->SetPosition({0, 0, 30});
  behind->SetPosition({0, 0, -30});
  w.Frames(2);
  // Comparing the whole vector also fixes the order of the messages within the frame.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Ahead.invisible", "Behind.visible"}));
}

TEST(RenderSystem, DisablingTheRendererEndsVisibilityButHidingTheObjectIsSilent) {
  RenderWorld w;
  w.Eye("Eye");
  GameObject* a = w.Prop("A", {0, 0, -10});
  GameObject* b = w.Prop("B", {2, 0, -10});
  w.Frames(1);
  Journal().clear();
  // The two ways of vanishing differ. Disabling the renderer sends the invisible message, while
  // hiding the object only clears the flag. Because the flag is cleared in both cases, both
  // objects report visible again when they return.
  a->GetComponent<MeshRenderer>()->SetEnabled(false);
  b->SetShown(false);
  w.Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.invisible"}));
  EXPECT_FALSE(b->GetComponent<MeshRenderer>()->visible);

  Journal().clear();
  a->GetComponent<MeshRenderer>()->SetEnabled(true);
  b->SetShown(true);
  w.Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.visible", "B.visible"}));
}

TEST(RenderSystem, AnyShownCameraMakesAPropVisibleAndTheHighestDepthIsOnScreen) {
  RenderWorld w;
  Camera* front = w.Eye("Front", 0);
  // Half a turn about Y makes this camera look down +Z, so it sees South at z 20 while Front sees
  // North at z -20.
  Camera* back = w.Eye("Back", 1, {0, 0, 0}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  w.Prop("North", {0, 0, -20});
  w.Prop("South", {0, 0, 20});
  w.Frames(1);
  EXPECT_EQ(w.system.screenCamera(), back);
  // The system counts props seen by either camera, here 2, while the renderer gets the one prop in
  // the screen camera's view.
  EXPECT_EQ(w.system.stats().visible, 2);
  EXPECT_EQ(w.renderer.stats().visibleItems, 1);  // only the screen camera's view is drawn

  Journal().clear();
  // With Back hidden, no camera sees South any more. North was in Front's view all along, so it
  // gets no new message.
  back->gameObject().SetShown(false);
  w.Frames(1);
  EXPECT_EQ(w.system.screenCamera(), front);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"South.invisible"}));
}

TEST(RenderSystem, CameraCullDistancesPerLayerDecideVisibility) {
  RenderWorld w;
  Camera* eye = w.Eye("Eye");
  eye->farClip = 500;
  // The braces set all entries to zero, and a zero entry leaves its layer with the far clip.
  std::array<float, kRenderLayers> d{};
  d[10] = 50;  // small props vanish beyond 50 m; layer 0 keeps the far clip
  eye->SetLayerCullDistances(d);
  struct Case { const char* name; float z; int layer; bool seen; };
  // The limits are 50 for layer 10 and 500 for layer 0. So 40 passes and 80 fails on the first,
  // 400 passes and 600 fails on the second.
  const Case cases[] = {{"NearProp", -40, 10, true}, {"FarProp", -80, 10, false},
                        {"FarWall", -400, 0, true},  {"BeyondFar", -600, 0, false}};
  for (const Case& c : cases) w.Prop(c.name, {0, 0, c.z}, c.layer);
  // The level is fixed because its draw distance factor would otherwise shift the limits that the
  // cases rely on.
  w.engine.SetQualityLevel(3);  // draw distance ×1
  w.Frames(1);
  for (const Case& c : cases) {
    EXPECT_EQ(w.engine.Find(std::string("/") + c.name)->GetComponent<MeshRenderer>()->visible, c.seen) << c.name;
  }
}

TEST(RenderSystem, DestroyedVisiblePropsAreForgottenAndADefaultViewShowsACameralessScene) {
  RenderWorld w;
  GameObject* p = w.Prop("Centre", {0, 0, 0});
  w.Frames(1);
  EXPECT_EQ(w.system.screenCamera(), nullptr);
  EXPECT_TRUE(p->GetComponent<MeshRenderer>()->visible);  // the default view looks at the origin
  // The pointer p must not be used from here on. The journal keeps its single entry, so a
  // destroyed prop sends no invisible message.
  w.engine.Destroy(p);
  w.Frames(2);
  EXPECT_EQ(w.system.stats().renderers, 0);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Centre.visible"}));
}

TEST(RenderSystem, LightAndSkyComeFromTheSceneAndUnknownMeshesAreBoxesWithOneLogLine) {
  RenderWorld w;
  w.engine.renderSettings().sky.top = {0.1f, 0.2f, 0.3f};
  GameObject* sun = w.engine.CreateObject("Sun");
  // The light shines along the object's forward direction. Normalising (0, -1, -1) gives a y of
  // -1/√2, about -0.7071, which is the value expected below.
  sun->SetRotation(glm::quatLookAt(glm::normalize(glm::vec3(0, -1, -1)), glm::vec3(0, 1, 0)));
  sun->AddComponent<Light>()->intensity = 0.5f;
  GameObject* odd = w.Prop("Odd", {0, 0, -5});
  odd->GetComponent<MeshRenderer>()->mesh = "teapot";
  LogCapture log;
  // Two frames, so that a warning repeated for each frame would be counted twice.
  w.Frames(2);
  EXPECT_EQ(w.system.frame().sky.top, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_NEAR(glm::normalize(w.system.frame().lightDir).y, -0.7071f, 1e-3f);
  EXPECT_NEAR(w.system.frame().lightColor.r, 0.5f, 1e-4f);
  ASSERT_EQ(w.system.frame().items.size(), 1u);
  EXPECT_EQ(w.system.frame().items[0].mesh, MeshKind::Box);
  EXPECT_EQ(Mentions(log, "teapot"), 1);
}

TEST(RenderSystem, MissingTexturesGiveThePlaceholderAndOneLogLineEach) {
  RenderWorld w;
  // This file exists but cannot be decoded, whereas absent.png is not there at all. Both must end
  // in the placeholder.
  w.dir.Write("assets/textures/broken.png", "not a picture");
  LogCapture log;
  int a = w.system.Texture("broken.png");
  int b = w.system.Texture("broken.png");
  int c = w.system.Texture("absent.png", "sprites");
  EXPECT_EQ(a, b);
  // Handles are kept per file, so two failed files do not share one although both failed.
  EXPECT_NE(a, c);
  EXPECT_EQ(w.renderer.TextureSize(a), glm::ivec2(64, 64));  // the checker
  EXPECT_EQ(Mentions(log, "broken.png"), 1);
  EXPECT_EQ(Mentions(log, "absent.png"), 1);
}

}  // namespace
}  // namespace curb::test

namespace curb::test {
namespace {

TEST(RenderSystem, ANewScenesModelsAndTexturesAllArriveInItsFirstFrameWithOneTexturePerFile) {
  RenderWorld w;
  namespace fs = std::filesystem;
  const fs::path shipped = CURB_TEST_ASSETS;
  fs::create_directories(w.dir.path() / "assets/models");
  fs::create_directories(w.dir.path() / "assets/textures");
  fs::copy_file(shipped / "models/kit_kerb.glb", w.dir.path() / "assets/models/kit_kerb.glb");
  for (const char* t : {"asphalt.png", "kerb.png"})
    fs::copy_file(shipped / "textures" / t, w.dir.path() / "assets/textures" / t);
  // The kerb's road surface and a renderer of its own name the same picture.
  w.engine.CreateObject("Kerb")->AddComponent<MeshRenderer>()->model = "kit_kerb.glb";
  w.engine.CreateObject("Road")->AddComponent<MeshRenderer>()->texture = "asphalt.png";
  // Taken before the first frame, because the renderer may already hold textures of its own.
  const int before = w.renderer.textureCount();
  LogCapture log;
  // One frame only: anything loaded later would be missing from the items and the count.
  w.Frames(1);
  EXPECT_TRUE(log.lines().empty());
  const auto& items = w.system.frame().items;
  ASSERT_GE(items.size(), 3u);  // the kerb's parts and the road
  // Two files give two textures, although asphalt.png is asked for by both the model and Road.
  EXPECT_EQ(w.renderer.textureCount() - before, 2);
  // Road was created last, so its item is expected at the end. The search below leaves that item
  // out, or it would match itself.
  const int road = items.back().texture;
  EXPECT_TRUE(std::any_of(items.begin(), items.end() - 1, [&](const DrawItem& i) { return i.texture == road; }));
}

// With the assets folder given as a relative path (--assets assets), a model's texture, found
// beside the model, is the picture itself and not the checker.
TEST(RenderSystem, AModelsTexturesLoadWhenTheAssetsFolderIsRelative) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path shipped = CURB_TEST_ASSETS;
  fs::create_directories(dir.path() / "assets/models");
  fs::create_directories(dir.path() / "assets/textures");
  fs::copy_file(shipped / "models/kit_kerb.glb", dir.path() / "assets/models/kit_kerb.glb");
  for (const char* t : {"asphalt.png", "kerb.png"})
    fs::copy_file(shipped / "textures" / t, dir.path() / "assets/textures" / t);
  // The result is relative to the current working directory, which therefore has to stay the same
  // until the textures are loaded.
  const fs::path relative = fs::relative(dir.path() / "assets");
  ASSERT_TRUE(relative.is_relative());
  Engine engine(EngineConfig{relative, dir.path() / "data"});
  engine.SetPrefs(PrefsStore::OpenInMemory());
  NullRenderer renderer;
  // Declared after the engine and the renderer it is built on, so it is destroyed before them.
  RenderSystem system(engine, renderer);
  engine.CreateObject("Kerb")->AddComponent<MeshRenderer>()->model = "kit_kerb.glb";
  LogCapture log;
  engine.RunFrame(1.0 / 60);
  // The message is evaluated only when the check fails, and then there is a first line to read.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  ASSERT_FALSE(system.frame().items.empty());
  for (const DrawItem& item : system.frame().items) {
    // The placeholder is recognised by its size alone, so a shipped picture of 64 by 64 would fail
    // here too.
    EXPECT_NE(renderer.TextureSize(item.texture), glm::ivec2(64, 64)) << "the checker placeholder";
  }
}

TEST(RenderSystem, ItemsSitWhereTheHierarchyPutsThemWithTheRenderersOffsetAndSize) {
  RenderWorld w;
  GameObject* parent = w.engine.CreateObject("Parent");
  parent->transform().localPosition = {5, 1, -3};
  parent->transform().localRotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
  // Uneven scale above a rotated child shears it, which a single position, rotation and scale
  // cannot express. The item's matrix has to come from multiplying the matrices.
  parent->transform().localScale = {2, 1, 0.5f};
  GameObject* child = w.engine.CreateObject("Child", parent);
  child->transform().localPosition = {1, 2, 3};
  child->transform().localRotation = glm::angleAxis(-1.1f, glm::vec3(1, 0, 0));
  child->transform().localScale = {1, 3, 1};
  auto* r = child->AddComponent<MeshRenderer>();
  r->offset = {0, 0.5f, 0};
  r->size = {1.8f, 0.5f, 4};
  w.Frames(1);
  ASSERT_EQ(w.system.frame().items.size(), 1u);
  // The size is applied last and so does not stretch the offset, but the child's own scale does:
  // 0.5 up becomes 1.5 with its y scale of 3.
  const glm::mat4 expected = glm::scale(glm::translate(child->WorldMatrix(), r->offset), r->size);
  const glm::mat4& got = w.system.frame().items[0].model;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[c][k], expected[c][k], 1e-4f) << c << "," << k;
}

}  // namespace
}  // namespace curb::test
