/*
 * Builds a headless game for one test, with calls to load scenes, run frames, play recorded tracks
 * and look at the outcome. Construction hooks the log, creates the runtime from an adjustable
 * configuration, then takes references and pointers into it. Frames steps the engine, and both
 * track playing and level loading go through it. Shown, Text and the accessors for the manager,
 * car script and vehicle throw when their target is absent, so a test stops with a message instead
 * of following a null pointer.
 */
#include "support/GameWorld.h"

#include <algorithm>
#include <stdexcept>

#include "app/AdServices.h"
#include "app/Track.h"
#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"

namespace curb::test {
namespace {
// The log sink's id, kept from construction for the destructor. There is one slot for the whole
// process, so one world may be alive at a time.
int g_sink = 0;

RuntimeConfig Headless(const TempDir& data, const std::function<void(RuntimeConfig&)>& adjust) {
  RuntimeConfig c;
  c.assetsDir = CURB_TEST_ASSETS;
  c.dataDir = data.path();
  c.keyboardDrives = false;  // tests drive the car themselves
  // The ad service runs, offline with no fill: a full-screen ad holds the game, and the cases here
  // are about play (the ad flow has its own tests, over scripted servers and the house ads).
  c.settings.insert_or_assign(std::string(kAdServerSetting), "file://" + (c.dataDir / "no-ads").string());
  // Runs last, so it can change or erase the values set above, as HouseAds does with the ad server
  // setting.
  if (adjust) adjust(c);
  return c;
}

// The log is captured from before the runtime starts, so its start-up lines are seen too.
int CaptureLog(std::vector<std::string>& log) {
  Log::SetStderr(false);
  return Log::AddSink([&log](LogLevel, std::string_view line) { log.emplace_back(line); });
}
}  // namespace

// Members are initialised in their declaration order: data and log must exist before runtime uses
// them, and runtime before the references are taken from it. Reordering them in the class would
// break this. The comma expression adds the sink before Runtime::Create runs.
GameWorld::GameWorld(const std::function<void(RuntimeConfig&)>& adjust)
    : runtime((g_sink = CaptureLog(log), Runtime::Create(Headless(data, adjust)))),
      engine(runtime->engine()),
      physics(runtime->physics()),
      animation(runtime->animation()),
      renderer(*runtime->nullRenderer()),
      render(runtime->render()),
      audio(runtime->nullAudio()) {}

void GameWorld::HouseAds(RuntimeConfig& config) { config.settings.erase(std::string(kAdServerSetting)); }

GameWorld::~GameWorld() {
  // The runtime goes first, while the sink still listens, so lines logged during its shutdown are
  // captured. The sink must be gone before log is destroyed, as its lambda refers to log.
  runtime.reset();
  Log::RemoveSink(g_sink);
  Log::SetStderr(true);
}

bool GameWorld::Load(const std::string& scene, const std::vector<std::pair<std::string, int>>& prefs) {
  // Written before the load, so the scene finds the values in the store as it starts.
  for (const auto& [key, value] : prefs) engine.prefs().SetInt(key, value);
  return engine.LoadSceneNow(scene);
}

void GameWorld::Frames(int n) {
  // A fixed step, whatever the real time taken: 30 frames are half a second of game time. The
  // frame count runs on across calls.
  for (int i = 0; i < n; ++i, ++frame) engine.RunFrame(1.0 / 60.0);
}

void GameWorld::Drive(const std::string& trackName, const std::function<void()>& afterFrame) {
  DriveUntil(trackName, [&] {
    if (afterFrame) afterFrame();
    // Never done, so the track plays to its last step.
    return false;
  });
}

bool GameWorld::DriveUntil(const std::string& trackName, const std::function<bool()>& done) {
  std::string error;
  auto track = ReadTrack(std::filesystem::path(CURB_TEST_ASSETS) / "tracks" / (trackName + ".json"), error);
  if (!track) throw std::runtime_error(error);
  TrackPlayer player(std::move(*track));
  const long last = player.lastFrame();
  // The bound is inclusive: a last frame of 9 runs ten frames. The track acts before each frame
  // and done is asked after it.
  for (long f = 0; f <= last; ++f) {
    player.BeforeFrame(engine, f);
    Frames(1);
    if (done()) return true;
  }
  return false;
}

bool GameWorld::Press(const std::string& operation) { return PressButton(engine, operation); }

int GameWorld::Pref(const std::string& key) const { return engine.prefs().GetInt(key, 0); }

bool GameWorld::Shown(std::string_view path) const {
  GameObject* o = engine.Find(path);
  if (!o) throw std::runtime_error("no object " + std::string(path));
  return o->shown();
}

bool GameWorld::Drawn(std::string_view path) const {
  std::vector<UiNode> nodes;
  LayoutUi(engine, CanvasFor({1280, 720}), nodes);
  for (const UiNode& n : nodes)
    if (n.element->gameObject().path() == path) return true;
  return false;
}

std::string GameWorld::Text(std::string_view path) const {
  GameObject* o = engine.Find(path);
  const UiText* text = o ? o->GetComponent<UiText>() : nullptr;
  if (!text) throw std::runtime_error("no text at " + std::string(path));
  return text->text;
}

bool GameWorld::LoadParkingLevel(int level, std::vector<std::pair<std::string, int>> prefs) {
  // Put in front, so the caller's entries are written later and win on a repeated key: level 0
  // with {"ParkingLevel", 3} in prefs stores 3.
  prefs.insert(prefs.begin(), {{"ModeSelection", 0}, {"ParkingLevel", level}, {"parkingmode", 1}});
  if (!Load("FreeWorldScene", prefs)) return false;
  Frames(2);
  return true;
}

int GameWorld::LogCount(std::string_view line) const {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

int GameWorld::Played(const std::string& clip) const {
  return static_cast<int>(std::count_if(audio->events().begin(), audio->events().end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Play && e.clip == clip;
  }));
}

GameManager& GameWorld::gm() const {
  if (!GameManager::GM) throw std::runtime_error("no GameManager");
  return *GameManager::GM;
}

MyCarScript& GameWorld::car() const {
  if (!MyCarScript::CS) throw std::runtime_error("no car script");
  return *MyCarScript::CS;
}

VehicleController& GameWorld::vehicle() const {
  if (!VehicleController::current) throw std::runtime_error("no vehicle");
  return *VehicleController::current;
}

}  // namespace curb::test
