// Scene and prefab loading from bytes: the input is a scene file and, after "\n@@\n", the prefab
// "fuzz" that it may instantiate beside the shipped prefabs. The real engine loads it and runs two
// frames; a bad file must give a failed load with its line, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/ComponentCatalogue.h"
#include "app/Runtime.h"
#include "platform/scene/Engine.h"

#ifndef CURB_FUZZ_ASSETS
#error "CURB_FUZZ_ASSETS names the shipped assets folder"
#endif

namespace {

namespace fs = std::filesystem;

// A private assets folder: the shipped layers and prefabs linked in, the fuzzed files beside them.
const fs::path& Assets() {
  static const fs::path dir = [] {
    const fs::path shipped = CURB_FUZZ_ASSETS;
    const fs::path root = curb::fuzz::Scratch() / "assets";
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    fs::create_symlink(shipped / "layers.json", root / "layers.json");
    for (const auto& e : fs::directory_iterator(shipped / "prefabs"))
      fs::create_symlink(e.path(), root / "prefabs" / e.path().filename());
    curb::RegisterAllComponents();
    return root;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& assets = Assets();
  const auto [scene, prefab] = curb::fuzz::SplitInput(data, size);
  curb::fuzz::WriteFile(assets / "scenes" / "Fuzz.json", scene);
  curb::fuzz::WriteFile(assets / "prefabs" / "fuzz.json", prefab);
  // The game's headless runtime with what loading and stepping a scene reaches; the SDKs and the
  // engine note stay out, so each input costs the load and its frames alone.
  curb::RuntimeConfig config;
  config.assetsDir = assets;
  config.dataDir = curb::fuzz::Scratch();
  config.engineSound = config.ads = config.analytics = false;
  auto runtime = curb::Runtime::Create(config);
  curb::Engine& engine = runtime->engine();
  if (engine.LoadSceneNow("Fuzz")) {
    engine.RunFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
  }
  return 0;
}
