// The game's models and textures: every file in assets/ loads headless with sane bounds and
// materials, the cars carry what a player looks for, and broken files give one line and the
// placeholder instead of a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/core/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelFile.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

namespace fs = std::filesystem;

// Read in place and never written to; tests that need a broken file put it into a temporary
// folder.
const fs::path kAssets = CURB_TEST_ASSETS;

// Looks at this one folder without going into subfolders, and ext includes the dot. Directory
// order is unspecified, so the sort makes failures come in the same order on every machine. A
// missing folder throws, which fails the test.
std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ext) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Looks {
  bool paint = false, glow = false, brake = false, glass = false;
};

// One vertex is enough to set paint, glow or brake, while glass comes from the alpha of a whole
// part. Paint and brake act as switches with the threshold at 0.5; any glow above zero counts.
Looks LooksOf(const ModelData& m) {
  Looks l;
  for (const ModelPart& p : m.parts) {
    l.glass |= p.alpha < 1.0f;
    for (const MeshVertex& v : p.mesh.vertices) {
      l.paint |= v.paint > 0.5f;
      l.glow |= v.glow > 0.0f;
      l.brake |= v.brake > 0.5f;
    }
  }
  return l;
}

// A model that fails to load ends the test through ASSERT, so the models after it in name order go
// unchecked until it loads. The size checks are EXPECT and let the loop go on.
TEST(ModelFiles, EveryModelInTheAssetsLoadsWithBoundsMaterialsAndItsTextures) {
  const std::vector<fs::path> models = FilesIn(kAssets / "models", ".glb");
  ASSERT_GE(models.size(), 20u);
  for (const fs::path& file : models) {
    SCOPED_TRACE(file.filename().string());
    ModelData m;
    std::string why;
    ASSERT_TRUE(LoadModelFile(file, m, &why)) << why;
    const glm::vec3 size = m.bounds.max - m.bounds.min;
    EXPECT_GT(std::min({size.x, size.y, size.z}), 0.0f) << "flat in some axis";
    EXPECT_LT(std::max({size.x, size.y, size.z}), 20.0f) << "bigger than any piece of the kit";
    // One material is enough when it is paint: the scene colours it (the driver's limbs).
    bool allPaint = true;
    for (const ModelPart& p : m.parts)
      for (const MeshVertex& v : p.mesh.vertices) allPaint = allPaint && v.paint > 0.5f;
    EXPECT_TRUE(m.materials >= 2 || allPaint) << "one colour all over";
    for (const ModelPart& p : m.parts) {
      EXPECT_FALSE(p.mesh.indices.empty());
      // ASSERT stops at the first bad index or normal; EXPECT would print a line for each of what
      // may be thousands. Indices count from zero within their own part, so they are held against
      // that part's vertices.
      for (uint32_t i : p.mesh.indices) ASSERT_LT(i, p.mesh.vertices.size());
      for (const MeshVertex& v : p.mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
      // An empty path means the part has no texture and shows its vertex colours alone.
      if (p.texture.empty()) continue;
      std::string bad;
      Image image = DecodeImageFile(p.texture, &bad);
      EXPECT_FALSE(image.empty()) << p.texture << ": " << bad;
    }
  }
}

// Each model must stay inside its box but need not fill it. The body may reach 0.375 above the
// hips, which leaves 0.045 below the 0.42 that the roofs clear.
TEST(ModelFiles, TheDriverFitsTheSeatAndTheWheelTheCabin) {
  // Driver space: hips at the origin; the roofs clear 0.42 over the seat. A limb runs 0..-1 along z.
  const struct {
    const char* file;
    glm::vec3 min, max;
  } cases[] = {
      {"driver_body.glb", {-0.2f, -0.01f, -0.1f}, {0.2f, 0.375f, 0.1f}},
      {"driver_limb.glb", {-0.5f, -0.5f, -1.0f}, {0.5f, 0.5f, 0.0f}},
      {"steering_wheel.glb", {-0.13f, -0.13f, -0.03f}, {0.13f, 0.13f, 0.03f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ModelData m;
    std::string why;
    ASSERT_TRUE(LoadModelFile(kAssets / "models" / c.file, m, &why)) << why;
    // The slack of 1e-4 lets a model that ends exactly on the limit pass despite float rounding.
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(m.bounds.min[k], c.min[k] - 1e-4f) << "axis " << k;
      EXPECT_LE(m.bounds.max[k], c.max[k] + 1e-4f) << "axis " << k;
    }
  }
  // The body shows a face: skin and hair besides the shirt, and the shirt takes the scene's colour.
  ModelData body;
  std::string why;
  ASSERT_TRUE(LoadModelFile(kAssets / "models" / "driver_body.glb", body, &why)) << why;
  EXPECT_GE(body.materials, 3);
  // Vertices are counted on both sides of the paint threshold: none painted would leave the shirt
  // in a fixed colour, none plain would dye the face with it.
  int painted = 0, plain = 0;
  for (const ModelPart& p : body.parts)
    for (const MeshVertex& v : p.mesh.vertices) (v.paint > 0.5f ? painted : plain)++;
  EXPECT_GT(painted, 0);
  EXPECT_GT(plain, 0);
}

TEST(ModelFiles, EveryTextureDecodesAtAMipmappableSize) {
  const std::vector<fs::path> textures = FilesIn(kAssets / "textures", ".png");
  ASSERT_FALSE(textures.empty());
  // n & (n - 1) clears the lowest set bit, so a power of two gives 0: 512 & 511 is 0, while 768 &
  // 767 leaves 512. Zero would pass that test too, hence n > 0.
  auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  for (const fs::path& file : textures) {
    SCOPED_TRACE(file.filename().string());
    std::string why;
    Image image = DecodeImageFile(file, &why);
    ASSERT_FALSE(image.empty()) << why;
    EXPECT_TRUE(pow2(image.width) && pow2(image.height)) << image.width << "x" << image.height;
    EXPECT_LE(std::max(image.width, image.height), 1024);
  }
}

// The names are spelled out rather than listed from the folder, so a car that goes missing fails
// here instead of being skipped.
TEST(ModelFiles, CarsHavePaintGlassHeadAndBrakeLightsAndFitTheirChassis) {
  for (const char* name : {"hatch", "coupe", "rally", "super", "pickup", "roadster"}) {
    SCOPED_TRACE(name);
    ModelData m;
    std::string why;
    ASSERT_TRUE(LoadModelFile(kAssets / "models" / (std::string("car_") + name + ".glb"), m, &why)) << why;
    const Looks l = LooksOf(m);
    EXPECT_TRUE(l.paint) << "no body paint for the garage colour";
    EXPECT_TRUE(l.glass) << "no see-through glass for the driver";
    EXPECT_TRUE(l.glow) << "no head lights";
    EXPECT_TRUE(l.brake) << "no brake lights";
    // The raycast car's wheels stand on y = -0.64; the body clears the ground and the wheels at x = +-0.8.
    EXPECT_GT(m.bounds.min.y, -0.64f);
    // The side must reach past the wheel centres at 0.8 yet stay below 1.1; length is held between
    // 3.6 and 4.6.
    EXPECT_GT(m.bounds.max.x, 0.8f);
    EXPECT_LT(m.bounds.max.x, 1.1f);
    EXPECT_GT(m.bounds.max.z - m.bounds.min.z, 3.6f);
    EXPECT_LT(m.bounds.max.z - m.bounds.min.z, 4.6f);
    // The roadster is exempt from the roof height and may end lower than 0.7.
    if (std::string(name) != "roadster") {
      EXPECT_GT(m.bounds.max.y, 0.7f) << "the roof cuts the driver's head";
    }
  }
}

// A glTF text file with one triangle in a buffer given inline, placed by two nested nodes.
std::string TriangleGltf(const std::string& nodes) {
  // Three float positions (0,0,0) (1,0,0) (0,1,0), then three uint16 indices, as base64.
  const std::string data =
      "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";
  // The buffer is 36 bytes of positions (3 x 12), 6 bytes of indices (3 x 2) and 2 bytes of
  // padding, 44 in all; the views and byteLength must follow if the data changes. Component type
  // 5126 is float and 5123 is uint16. The scene's root is node 0, so the caller's list must start
  // with the outermost node. The extra braces matter: nlohmann makes an object of a list of
  // string-led pairs and an array of anything else.
  nlohmann::json doc = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", nlohmann::json::parse(nodes)},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
      {"materials", {{{"name", "paint body"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.25, 1}}}}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                      {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
      {"buffers", {{{"byteLength", 44}, {"uri", data}}}}};
  // dump() writes no spaces and sorts the keys, which BrokenModelsAreRefusedWithAReason relies on
  // when it searches this text.
  return doc.dump();
}

TEST(ModelFiles, NodeTransformsAreBakedIntoTheVerticesAndMaterialsIntoTheirTint) {
  TempDir dir;
  // The parent moves by (10, 0, 0); the child scales by 2 and moves by (0, 5, 0) inside it.
  fs::path file = dir.Write("tri.gltf", TriangleGltf(
      R"([{"translation": [10, 0, 0], "children": [1]}, {"mesh": 0, "translation": [0, 5, 0], "scale": [2, 2, 2]}])"));
  ModelData m;
  std::string why;
  ASSERT_TRUE(LoadModelFile(file, m, &why)) << why;
  ASSERT_EQ(m.parts.size(), 1u);
  const auto& v = m.parts[0].mesh.vertices;
  ASSERT_EQ(v.size(), 3u);
  // The child's scale comes first, then its move, then the parent's: (1, 0, 0) becomes (2, 0, 0),
  // (2, 5, 0) and at last (12, 5, 0). Small whole numbers are exact in a float, so plain equality
  // holds.
  EXPECT_EQ(v[0].position, glm::vec3(10, 5, 0));
  EXPECT_EQ(v[1].position, glm::vec3(12, 5, 0));
  EXPECT_EQ(v[2].position, glm::vec3(10, 7, 0));
  EXPECT_EQ(v[0].tint, glm::vec3(1, 0.5f, 0.25f));
  EXPECT_EQ(v[0].paint, 1.0f) << "a \"paint\" material takes the item colour";
  EXPECT_EQ(m.bounds.min, glm::vec3(10, 5, 0));
  EXPECT_EQ(m.bounds.max, glm::vec3(12, 7, 0));
}

// The folders are made first because ofstream creates a file but not its parents. Binary mode
// keeps the bytes as they are on every platform.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ModelFiles, BrokenModelsAreRefusedWithAReason) {
  TempDir dir;
  const std::string good = ReadBytes(kAssets / "models" / "kit_cone.glb");
  std::string pastBuffer = TriangleGltf(R"([{"mesh": 0}])");
  // Only the index accessor has its type right after its count; the position accessor has "max"
  // and "min" between them, so this text matches once.
  const std::string indexCount = "\"count\":3,\"type\":\"SCALAR\"";
  // 90 indices need 180 bytes, while their view holds 6 and the whole buffer 44.
  pastBuffer.replace(pastBuffer.find(indexCount), indexCount.size(), "\"count\":90,\"type\":\"SCALAR\"");
  std::string badIndex = TriangleGltf(R"([{"mesh": 0}])");
  // index 2 becomes 7: past the three vertices (base64 of 00 00 01 00 07 00)
  badIndex.replace(badIndex.find("AAABAAIAAAA="), 12, "AAABAAcAAAA=");
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty.glb", "", "not a readable glTF"},
      {"noise.glb", std::string(300, '\x5a'), "not a readable glTF"},
      {"truncated.glb", good.substr(0, good.size() / 2), "not a readable glTF"},
      {"past_buffer.gltf", pastBuffer, "reaches past its buffer"},
      {"bad_index.gltf", badIndex, "index points past the vertices"},
      {"no_nodes.gltf", R"({"asset": {"version": "2.0"}})", "no triangles"},
  };
  // The files fail at different depths: the first three do not parse, while the last three are
  // readable glTF and are refused for what they describe. A refusal must also leave the model
  // without parts, so a caller cannot draw half of one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.path() / c.name, c.bytes);
    ModelData m;
    std::string why;
    EXPECT_FALSE(LoadModelFile(dir.path() / c.name, m, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_TRUE(m.parts.empty());
  }
  ModelData m;
  std::string why;
  EXPECT_FALSE(LoadModelFile(dir.path() / "missing.glb", m, &why));
  EXPECT_EQ(why, "does not exist");
}

// The base is built before the members, so the runtime exists when the references bind to it.
// Rendering has to be switched on in the config, since both pointers are dereferenced at once.
struct ModelWorld : TestWorld {
  NullRenderer& renderer;
  RenderSystem& system;
  ModelWorld()
      : TestWorld([](RuntimeConfig& c) { c.render = true; }), renderer(*runtime->nullRenderer()), system(*runtime->render()) {}

  // A bare file name is looked up in the world's own assets/models folder, a full path is used as
  // it is. The object stands at z = -10, where a camera left at its default place sees it.
  MeshRenderer* Show(const std::string& name, const std::string& model) {
    GameObject* o = engine.CreateObject(name);
    o->SetPosition({0, 0, -10});
    auto* r = o->AddComponent<MeshRenderer>();
    r->model = model;
    return r;
  }
};

TEST(ModelFiles, ABrokenModelOrTextureIsOneLogLineAndThePlaceholder) {
  ModelWorld w;
  const std::string cone = ReadBytes(kAssets / "models" / "kit_cone.glb");
  WriteBytes(w.dir.path() / "assets" / "models" / "broken.glb", cone.substr(0, 100));
  // A good model whose texture is no PNG at all.
  WriteBytes(w.dir.path() / "assets" / "models" / "cone.glb", cone);
  // This is the texture kit_cone.glb refers to, so the model itself loads and only its picture
  // fails.
  WriteBytes(w.dir.path() / "assets" / "textures" / "kit_atlas.png", "not a picture");
  // Capturing starts before the objects exist, so a line logged at any point of loading is
  // counted.
  LogCapture log;
  w.Show("A", "broken.glb");
  w.Show("B", "broken.glb");
  w.Show("C", "cone.glb");
  // Two objects share broken.glb and three frames are drawn: a log line per object would count 2
  // and one per frame at least 3.
  w.Frames(3);
  int modelLines = 0, textureLines = 0;
  for (const std::string& line : log.lines()) {
    modelLines += line.find("broken.glb") != std::string::npos && line.find("placeholder") != std::string::npos;
    textureLines += line.find("kit_atlas.png") != std::string::npos && line.find("placeholder") != std::string::npos;
  }
  EXPECT_EQ(modelLines, 1) << "once per file, not per object or frame";
  EXPECT_EQ(textureLines, 1);
  const FrameDesc& f = w.system.frame();
  ASSERT_GE(f.items.size(), 3u);
  EXPECT_EQ(f.items[0].mesh, MeshKind::Box);
  EXPECT_EQ(f.items[0].texture, kPlaceholderTexture) << "the broken model draws as the checker box";
  // Items come in the order the objects were made: 0 and 1 are the two broken boxes, and from 2 on
  // they are the cone's parts.
  const std::set<int> coneTextures = [&] {
    std::set<int> t;
    for (size_t i = 2; i < f.items.size(); ++i) t.insert(f.items[i].texture);
    return t;
  }();
  ASSERT_EQ(coneTextures.size(), 1u) << "the cone shares one texture over its parts";
  // Multiplying by ivec2(1) turns the width into a square size, as the checker is as high as it is
  // wide.
  EXPECT_EQ(w.renderer.TextureSize(*coneTextures.begin()), CheckerPlaceholder().width * glm::ivec2(1))
      << "the unreadable texture became the checker";
}

// The car's own colour is opaque, so the one blended item can only get its alpha from the glass
// part.
TEST(ModelFiles, AModelDrawsOneItemPerPartAndIsSeenWhenAnyPartIs) {
  ModelWorld w;
  GameObject* eye = w.engine.CreateObject("Eye");
  eye->AddComponent<Camera>();
  MeshRenderer* car = w.Show("Car", (kAssets / "models" / "car_coupe.glb").string());
  car->color = {0.1f, 0.4f, 0.9f, 1.0f};
  car->brakeGlow = 1;
  w.Frames(2);
  const FrameDesc& f = w.system.frame();
  ASSERT_EQ(f.items.size(), 2u) << "opaque parts share the atlas; the glass is the second";
  int blended = 0;
  for (const DrawItem& item : f.items) {
    // Kinds below Count are the built-in shapes; meshes loaded from files are numbered from Count
    // upwards.
    EXPECT_GE(int(item.mesh), int(MeshKind::Count));
    EXPECT_EQ(item.brakeGlow, 1.0f);
    blended += item.color.a < 1.0f;
  }
  EXPECT_EQ(blended, 1);
  EXPECT_TRUE(car->visible);
}

// The texture repeats once per 28 units of length: 28 gives 1 and 280 gives 10. Without that, the
// long road's markings would be stretched tenfold.
TEST(ModelFiles, TheRoadsMarkingsKeepTheirSpacingHoweverLongTheRoad) {
  ModelWorld w;
  for (float length : {28.0f, 280.0f}) {
    GameObject* o = w.engine.CreateObject("Road");
    o->transform().localScale = {14, 0.2f, length};
    o->AddComponent<MeshRenderer>()->model = (kAssets / "models" / "kit_road.glb").string();
  }
  w.Frames(1);
  std::set<float> repeats;
  for (const DrawItem& item : w.system.frame().items) {
    // Untextured items have a negative texture and are skipped before their size is asked for. The
    // height of 512 picks out the texture with the markings, and the set folds equal repeats into
    // one.
    if (item.texture >= 0 && w.renderer.TextureSize(item.texture).y == 512) repeats.insert(item.uvScale.y);
  }
  EXPECT_EQ(repeats, (std::set<float>{1.0f, 10.0f}));
}

}  // namespace
}  // namespace curb::test
