/*
 * Gives each test a throwaway engine world and a record of what happened in it. Building a
 * TestWorld makes the folder, derives a config from it, creates the runtime, then registers Probe
 * and empties the journal. The test writes scenes and runs frames, while Probe callbacks append to
 * the one process-wide journal it reads back.
 */
#include "support/TestWorld.h"

#include <stdlib.h>

#include <stdexcept>


namespace curb::test {

TempDir::TempDir() {
  // mkdtemp: a folder no other test, run or checkout can have made.
  std::string pattern = (std::filesystem::temp_directory_path() / "curb-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restores owner access on the top folder so it can be emptied; errors land in ec instead of
  // being thrown from the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is flushed before the
  // path is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Probe::OnCreate() {
  Journal().push_back(label + ".create");
  if (hideTargetOnCreate && target) target->SetShown(false);
}
void Probe::OnStart() { Journal().push_back(label + ".start"); }
void Probe::OnFixedStep() { Journal().push_back(label + ".fixed"); }
void Probe::OnUpdate() { Journal().push_back(label + ".update"); }
void Probe::OnDestroy() { Journal().push_back(label + ".destroy"); }
void Probe::OnTriggerBegin(GameObject& other) { Journal().push_back(label + ".trigger." + other.tag()); }
void Probe::Poke() { Journal().push_back(label + ".poke"); }

void RegisterTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Global()
      .Register<Probe>("Probe")
      .Field("label", &Probe::label)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("number", &Probe::number)
      .Field("amount", &Probe::amount)
      .Field("list", &Probe::list)
      .Field("point", &Probe::point)
      .Field("hideTargetOnCreate", &Probe::hideTargetOnCreate)
      .Op("Poke", &Probe::Poke);
}

namespace {
RuntimeConfig EngineOnly(const TempDir& dir, const std::function<void(RuntimeConfig&)>& adjust) {
  RuntimeConfig c;
  c.assetsDir = dir.path() / "assets";
  c.dataDir = dir.path() / "data";
  c.physics = c.animation = c.engineSound = c.render = c.ads = c.analytics = false;
  // Runs last so a test can override any default; an empty function is skipped.
  if (adjust) adjust(c);
  return c;
}
}  // namespace

// dir is declared before runtime, so it exists when the config needs its paths and is deleted only
// after the runtime is gone.
TestWorld::TestWorld(const std::function<void(RuntimeConfig&)>& adjust)
    : runtime(Runtime::Create(EngineOnly(dir, adjust))), engine(runtime->engine()) {
  RegisterTestTypes();
  // Drops entries left by earlier tests, since the journal outlives each world.
  Journal().clear();
}

void TestWorld::WriteScene(const std::string& name, const std::string& json) const {
  dir.Write("assets/scenes/" + name + ".json", json);
}

void TestWorld::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine.RunFrame(dt);
}

}  // namespace curb::test
