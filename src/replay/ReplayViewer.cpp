/*
 * Plays a recorded run back while the level's own time stands still. Watch copies the run, puts
 * the player's car and the listed objects away and starts the clock. From then on OnUpdate reads
 * the keys, advances playback_ by real time and calls Refresh, which moves the ghost car first and
 * then the camera that follows it. While a save name is typed, ReadName takes the place of
 * ReadKeys and the input stays captured until EndNaming. CloseReplay brings the level's look back
 * and returns to the complete panel or loads the main menu.
 */
#include "replay/ReplayViewer.h"

#include <cmath>
#include <cstdio>

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiModal.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/GhostCar.h"
#include "replay/GhostRecorder.h"
#include "replay/GhostStore.h"
#include "replay/RunIdentity.h"
#include "replay/RunName.h"
#include "state/AudioManager.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {

// USB HID usage ids of the keys the viewer reads beyond the game's own.
constexpr int kHidA = 4, kHidZ = 29, kHid1 = 30, kHid2 = 31, kHid3 = 32, kHid9 = 38, kHid0 = 39, kHidEnter = 40,
              kHidEscape = 41, kHidBackspace = 42, kHidMinus = 45, kHidPeriod = 55, kHidC = 6, kHidKeypadEnter = 88;
// SDL game-controller buttons: A confirms, B gives up.
constexpr int kPadA = 0, kPadB = 1;

// Counts 60 physics steps to the second: 90 steps read "1.50 s".
std::string Seconds(double steps) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", steps / 60.0);
  return buf;
}

}  // namespace

ReplayViewer* ReplayViewer::live = nullptr;
// Static, so a request made before a scene loads is still there for the OnStart of that scene's
// viewer.
bool ReplayViewer::watchBestOnLoad = false;

ReplayViewer::~ReplayViewer() {
  if (live == this) live = nullptr;
  // The capture belongs to the engine's input, not to this object, and would otherwise outlast a
  // viewer destroyed in the middle of typing.
  if (naming_) engine().deviceInput().SetCapture(false);
}

void ReplayViewer::OnStart() {
  live = this;
  if (!watchBestOnLoad) return;
  // Used up before any return below, so the next load of a level plays normally.
  watchBestOnLoad = false;
  // Only a parking or stunt level has a best run to watch; free drive plays as always.
  std::optional<RunIdentity> identity = CurrentRun(engine());
  if (!identity && Read(engine().prefs(), keys::ModeSelection) == 2) return;
  std::optional<GhostRun> best =
      identity ? LoadGhost(engine().config().dataDir, engine().config().assetsDir, identity->level) : std::nullopt;
  if (best) {
    Watch(*best, false);
  } else {
    ShowNothingToWatch();
  }
}

void ReplayViewer::ShowNothingToWatch() {
  // With no run the playback controls and OnUpdate do nothing, but watching_ is set, so
  // CloseReplay still works.
  run_.reset();
  SetWatchingLook(true);
  if (Message) Message->text = "No best run of this level yet: finish it first.";
  if (Status) Status->text = "";
}

void ReplayViewer::SetWatchingLook(bool on) {
  // Switching on twice is allowed: the list and the car are collected only the first time, since a
  // second pass would find them already hidden and lose what to bring back.
  watching_ = on;
  // What was up before comes back as it was: which HUD parts show depends on the mode.
  if (on && putAway_ == nullptr && shownBefore_.empty()) {
    for (GameObject* o : Hidden)
      if (o && o->shownSelf()) shownBefore_.push_back(o);
    for (GameObject* o : shownBefore_) o->SetShown(false);
  } else if (!on) {
    // The start panel is the exception: it stays down even if it was up before.
    for (GameObject* o : shownBefore_)
      if (o != (GameManager::GM ? GameManager::GM->StartPanel : nullptr)) o->SetShown(true);
    shownBefore_.clear();
  }
  if (on) {
    if (VehicleController* car = VehicleController::current; car && !putAway_) {
      putAway_ = &car->gameObject();
      putAway_->SetShown(false);
    }
  } else if (putAway_) {
    putAway_->SetShown(true);
    putAway_ = nullptr;
  }
  if (ViewCamera) ViewCamera->SetShown(on);
  if (Panel) Panel->SetShown(on);
  // Zero stops the level; the replay goes on because OnUpdate measures unscaled time.
  engine().SetTimeScale(on ? 0.0f : PanelTimeScale());
}

void ReplayViewer::Watch(const GhostRun& run, bool fromComplete) {
  // A copy, since the caller's run may be a local that ends with the call, as in OnStart.
  run_ = run;
  fromComplete_ = fromComplete;
  if (fromComplete && GameManager::GM && GameManager::GM->LevelCompletePanel)
    GameManager::GM->LevelCompletePanel->SetShown(false);
  SetWatchingLook(true);
  playback_.Start(static_cast<int>(run_->poses.size()));
  // Needs at least one pose. With 1412 of them the middle is index 706.
  const GhostPose& middle = run_->poses[run_->poses.size() / 2];
  cameras_.Place(middle.position, middle.rotation);
  if (GhostCar::live) GhostCar::live->Show(*run_, true);
  if (Message) Message->text = "";
  // The cut puts the chase camera straight at its target instead of easing in from its last place.
  Refresh(0, true);
}

void ReplayViewer::WatchReplay() {
  AudioManager::PlaySound("ButtonClickSound");
  // The run just driven comes before the stored best, even when it was the worse of the two.
  if (GhostRecorder::live && GhostRecorder::live->completedRun())
    return Watch(*GhostRecorder::live->completedRun(), true);
  std::optional<RunIdentity> identity = CurrentRun(engine());
  if (std::optional<GhostRun> best =
          identity ? LoadGhost(engine().config().dataDir, engine().config().assetsDir, identity->level) : std::nullopt)
    return Watch(*best, true);
  Log::Info("replay: no run of this level to watch");
}

void ReplayViewer::CloseReplay() {
  if (!watching_) return;
  AudioManager::PlaySound("ButtonClickSound");
  if (naming_) EndNaming();
  // The ghost was shown from run_, so it is hidden before run_ is reset below.
  if (GhostCar::live) GhostCar::live->Hide();
  SetWatchingLook(false);
  run_.reset();
  if (fromComplete_ && GameManager::GM && GameManager::GM->LevelCompletePanel) {
    GameManager::GM->LevelCompletePanel->SetShown(true);
    // Asked again because SetWatchingLook set the scale while the complete panel was still hidden.
    engine().SetTimeScale(PanelTimeScale());
  } else {
    engine().LoadScene("MainMenuScene");
  }
}

// Each control shows its effect at once, also while the replay stands.
void ReplayViewer::ReplayPause() {
  if (!run_) return;
  playback_.TogglePause();
  // Zero seconds without a cut give an easing factor of 0, so the chase camera keeps its place
  // until OnUpdate moves it.
  Refresh(0, false);
}

void ReplayViewer::ReplayStep() {
  if (!run_) return;
  playback_.Step();
  Refresh(0, false);
}

void ReplayViewer::ReplaySpeed(int index) {
  playback_.SetSpeed(index);
  Refresh(0, false);
}

void ReplayViewer::ReplayCamera() {
  cameras_.NextMode();
  Refresh(0, true);
}

void ReplayViewer::ReplaySave() {
  if (!run_ || naming_) return;
  naming_ = true;
  // The typed name takes every key, Enter and Escape too, as the key-binding screen does.
  engine().deviceInput().SetCapture(true);
  // The first ten characters of the date are the day: level "parking-3" on "2027-01-02T09:41:07Z"
  // proposes "parking-3-2027-01-02", as far as SanitizeRunName lets it through.
  name_ = SanitizeRunName(run_->header.level + "-" + run_->header.date.substr(0, 10));
  if (Message) Message->text = "Name: " + name_ + "_   (Enter saves, Escape gives up)";
}

bool ReplayViewer::SaveAs(const std::string& typed) {
  const std::string name = SanitizeRunName(typed);
  if (!run_ || name.empty()) {
    if (Message) Message->text = "A name needs letters or digits.";
    return false;
  }
  const std::filesystem::path dir = engine().config().dataDir / "replays";
  std::error_code ec;
  // The result is not checked here: an existing folder is no error, and one that could not be made
  // shows up when WriteGhost fails.
  std::filesystem::create_directory(dir, ec);
  const std::filesystem::path file = SavedRunPath(engine().config().dataDir, name);
  std::string why;
  // The folder of a data folder is never a link: a run is not written elsewhere through one.
  if (std::filesystem::is_symlink(dir, ec) || !WriteGhost(*run_, file, why)) {
    // The link check stops the condition before WriteGhost runs, so `why` is still empty in that
    // case.
    if (why.empty()) why = dir.string() + " is a symbolic link";
    Log::Warning("replay: cannot save " + Log::Printable(why));
    if (Message) Message->text = "Could not save the run.";
    return false;
  }
  Log::Info("replay: saved " + file.string());
  if (Message) Message->text = "Saved as replays/" + name + ".json";
  return true;
}

void ReplayViewer::EndNaming() {
  naming_ = false;
  engine().deviceInput().SetCapture(false);
}

void ReplayViewer::ReadName() {
  Input& in = engine().deviceInput();
  const int key = in.PressedRawKey();
  const int pad = in.PressedPadButton();
  if (key == kHidEnter || key == kHidKeypadEnter || pad == kPadA) {
    // Typing ends before the save, so the capture is given back whether or not the file could be
    // written.
    EndNaming();
    SaveAs(name_);
    return;
  }
  if (key == kHidEscape || pad == kPadB) {
    EndNaming();
    if (Message) Message->text = "";
    return;
  }
  if (key == kHidBackspace && !name_.empty()) name_.pop_back();
  // Names are typed in lower case: a file name that reads the same on every disk.
  if (key >= kHidA && key <= kHidZ) name_ += static_cast<char>('a' + (key - kHidA));
  if (key >= kHid1 && key <= kHid9) name_ += static_cast<char>('1' + (key - kHid1));
  if (key == kHid0) name_ += '0';
  if (key == kHidMinus) name_ += '-';
  // Applied after every key, so the name on screen is already in the form SaveAs will use.
  name_ = SanitizeRunName(name_);
  if (Message) Message->text = "Name: " + name_ + "_   (Enter saves, Escape gives up)";
}

void ReplayViewer::ReadKeys() {
  Input& in = engine().input();
  const int key = in.PressedRawKey();
  if (in.WasKeyPressed(Key::P)) ReplayPause();
  if (in.WasKeyPressed(Key::F) || key == kHidPeriod) ReplayStep();
  // Ids 30, 31 and 32 become indices 0, 1 and 2: 0.25x, 1x and 4x.
  if (key == kHid1 || key == kHid2 || key == kHid3) ReplaySpeed(key - kHid1);
  if (key == kHidC) ReplayCamera();
  if (cameras_.mode() != ReplayCameras::kOrbit) return;
  const float dt = engine().time().unscaledDeltaTime;
  // Rates per second, multiplied by dt at the end: holding D for a frame of 1/60 s turns the orbit
  // by 0.025 rad.
  float yaw = (in.IsKeyDown(Key::D) ? 1.5f : 0.0f) - (in.IsKeyDown(Key::A) ? 1.5f : 0.0f) + in.stickX() * 1.5f;
  float zoom = (in.IsKeyDown(Key::W) ? 8.0f : 0.0f) - (in.IsKeyDown(Key::S) ? 8.0f : 0.0f);
  float pitch = 0;
  const glm::vec2 mouse = in.mousePosition();
  if (in.mouseDown()) {
    // The first frame of a press only notes where the drag starts; movement counts from the next
    // one.
    if (dragging_) {
      yaw -= (mouse.x - lastMouse_.x) * 0.3f;  // per pixel, scaled by dt below
      pitch += (mouse.y - lastMouse_.y) * 0.3f;
    }
    dragging_ = true;
  } else {
    dragging_ = false;
  }
  lastMouse_ = mouse;
  cameras_.Orbit(yaw * dt, pitch * dt, zoom * dt);
}

void ReplayViewer::Refresh(double realSeconds, bool cut) {
  if (!run_ || !GhostCar::live) return;
  // The ghost must be moved before its pose is read, or the camera would follow the previous
  // frame's place.
  GhostCar::live->SetStep(playback_.cursor());
  const GameObject& car = GhostCar::live->gameObject();
  const ChasePose view = cameras_.View(car.position(), car.rotation(), realSeconds, cut);
  if (ViewCamera) {
    ViewCamera->SetPosition(view.position);
    ViewCamera->SetRotation(view.rotation);
  }
  if (Status) {
    const float speed = playback_.speed();
    Status->text = std::string(speed < 1   ? "0.25x"
                               : speed > 1 ? "4x"
                                           : "1x") +
                   "   " + ReplayCameras::Name(cameras_.mode()) + "   step " + std::to_string(GhostCar::live->step()) +
                   " / " + std::to_string(playback_.lastStep()) + "   " + Seconds(playback_.cursor()) +
                   (playback_.paused() ? "   PAUSED" : "");
  }
}

void ReplayViewer::OnUpdate() {
  if (!watching_ || !run_) return;
  const double dt = engine().time().unscaledDeltaTime;
  if (naming_) {
    ReadName();
  } else {
    ReadKeys();
  }
  // Runs after the keys, so a pause or new speed already counts for this frame, and also while a
  // name is typed.
  playback_.Advance(dt);
  Refresh(dt, false);
}

void ReplayViewer::Register(ComponentRegistry& registry) {
  // Of these ops only ReplaySpeed takes an argument, the index into kSpeeds.
  registry.Register<ReplayViewer>("ReplayViewer")
      .Field("Panel", &ReplayViewer::Panel)
      .Field("ViewCamera", &ReplayViewer::ViewCamera)
      .Field("Status", &ReplayViewer::Status)
      .Field("Message", &ReplayViewer::Message)
      .Field("Hidden", &ReplayViewer::Hidden)
      .Op("WatchReplay", &ReplayViewer::WatchReplay)
      .Op("CloseReplay", &ReplayViewer::CloseReplay)
      .Op("ReplayPause", &ReplayViewer::ReplayPause)
      .Op("ReplayStep", &ReplayViewer::ReplayStep)
      .Op("ReplaySpeed", &ReplayViewer::ReplaySpeed)
      .Op("ReplayCamera", &ReplayViewer::ReplayCamera)
      .Op("ReplaySave", &ReplayViewer::ReplaySave);
}

}  // namespace curb
