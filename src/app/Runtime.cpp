/*
 * Builds a complete running game from a RuntimeConfig, steps it, and takes it down again. Create
 * runs Assemble, which makes the engine first, then the window or null renderer, the saved store,
 * audio, and the optional systems that hold a reference to the engine; the player's settings are
 * applied last. The destructor releases these parts before the engine they refer to. Two settings
 * live in static members of the vehicle classes, so they are shared by runtimes that exist at the
 * same time.
 */
#include "app/Runtime.h"

#include <stdlib.h>

#include <future>
#include <system_error>

#include "app/AdServices.h"
#include "app/ComponentCatalogue.h"
#include "app/GameWindow.h"
#include "platform/ads/AdSource.h"
#include "platform/ads/AdsSdk.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/browser/Browser.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/ImpactFeedback.h"
#include "platform/vehicle/VehicleController.h"
#include "state/PlayerSettings.h"

namespace curb {

std::unique_ptr<Runtime> Runtime::Create(RuntimeConfig config, std::string* whyNot) {
  std::unique_ptr<Runtime> runtime(new Runtime(std::move(config)));
  std::string why;
  // On failure the half-built runtime is destroyed on return, which also removes a temporary data
  // folder already made. The destructor therefore has to cope with parts that are still null.
  if (!runtime->Assemble(&why)) {
    if (whyNot) *whyNot = why;
    return nullptr;
  }
  return runtime;
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)) {}

bool Runtime::Assemble(std::string* whyNot) {
  if (config_.dataDir.empty()) {
    // mkdtemp: a folder no other run can have made, so parallel runs never share a store or queue.
    std::string pattern = (std::filesystem::temp_directory_path() / "curbline-run-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so afterwards pattern holds the
    // real folder name.
    if (!::mkdtemp(pattern.data())) {
      if (whyNot) *whyNot = "cannot make a temporary data folder";
      return false;
    }
    // ownData_ is set only for a folder made here; the destructor deletes that one and leaves a
    // folder given by the caller alone.
    config_.dataDir = ownData_ = pattern;
  }
  RegisterAllComponents();

  EngineConfig engineConfig;
  engineConfig.assetsDir = config_.assetsDir;
  engineConfig.dataDir = config_.dataDir;
  engineConfig.seed = config_.seed;
  engineConfig.headless = !config_.window;
  engineConfig.repeatableLoads = config_.repeatableLoads;
  engineConfig.settings = config_.settings;
  // Given for the run, these hold over the player's saved choice (PlayerSettings reads the names).
  if (config_.quality) engineConfig.settings.insert_or_assign(std::string(kQualityForTheRun), std::to_string(*config_.quality));
  if (config_.controls) engineConfig.settings.insert_or_assign(std::string(kControlsForTheRun), std::to_string(*config_.controls));
  engine_ = std::make_unique<Engine>(std::move(engineConfig));
  if (config_.quality) engine_->SetQualityLevel(*config_.quality);
  VehicleController::controlScheme = config_.controls.value_or(0);
  DrivingInput::suppressed = !config_.keyboardDrives;

  // A first launch creates the store (tens of milliseconds on a slow disk): it opens while the
  // window and the GL driver start.
  std::future<std::unique_ptr<PrefsStore>> store;
  if (config_.store == RuntimeConfig::Store::Disk)
    store = std::async(std::launch::async, [data = config_.dataDir] { return PrefsStore::Open(data); });

  if (config_.window) {
    window_ = GameWindow::Open(*engine_, whyNot);
    // Returning here still waits for the store: the future from std::async blocks in its
    // destructor until the worker is done, so the worker is not writing when the data folder is
    // removed.
    if (!window_) return false;
    window_->SetTimedRun(config_.timedRun);
    window_->KeepFrames(config_.keepFrames);
  } else if (config_.render) {
    // The render system keeps using this renderer, so the renderer is made first and released
    // last.
    nullRenderer_ = std::make_unique<NullRenderer>(config_.nullRenderer);
    headlessRender_ = std::make_unique<RenderSystem>(*engine_, *nullRenderer_);
  }
  if (config_.desktopBrowser) engine_->SetBrowser(std::make_unique<SystemBrowser>());

  // Waits for the worker if the disk store was asked for; otherwise no future was started and the
  // store lives in memory.
  engine_->SetPrefs(store.valid() ? store.get() : PrefsStore::OpenInMemory());
  engine_->SetAudio(OpenAudioDevice(!config_.soundCard));

  if (config_.physics) physics_ = std::make_unique<PhysicsSystem>(*engine_);
  if (config_.animation) animation_ = std::make_unique<AnimationSystem>(*engine_);
  if (config_.engineSound) engineSound_ = std::make_unique<EngineSound>(*engine_);
  if (config_.engineSound) impactFeedback_ = std::make_unique<ImpactFeedback>(*engine_);

  if (config_.ads && config_.adServer) {
    ads_ = std::make_unique<ads::AdsSdk>(*engine_, config_.adServer(*engine_));
    ads_->SetAutoClose(config_.autoCloseAds);
  } else if (config_.ads) {
    ads_ = OpenAdsSdk(*engine_, config_.autoCloseAds);
  }
  if (config_.analytics) analytics_ = OpenAnalytics(*engine_, config_.tuneAnalytics);

  // Written before the settings are loaded below, so an override of a saved setting already counts
  // in this run.
  for (const auto& [key, value] : config_.prefs) engine_->prefs().SetInt(key, value);
  ApplyPlayerSettings(*engine_, PlayerSettings::Load(engine_->prefs()));
  return true;
}

Runtime::~Runtime() {
  analytics_.reset();
  ads_.reset();
  impactFeedback_.reset();
  engineSound_.reset();
  animation_.reset();
  physics_.reset();
  window_.reset();
  headlessRender_.reset();
  nullRenderer_.reset();
  engine_.reset();
  if (!ownData_.empty()) {
    std::error_code ec;
    // The error_code form does not throw on a file system error; an exception leaving a destructor
    // would end the process.
    std::filesystem::remove_all(ownData_, ec);
  }
  // The next runtime in this process starts from the program's own defaults.
  VehicleController::controlScheme = 0;
  DrivingInput::suppressed = false;
}

RenderSystem* Runtime::render() const {
  // Null when the runtime has neither a window nor headless rendering.
  if (window_) return &window_->renderSystem();
  return headlessRender_.get();
}

// Null when the open audio device is of another type, such as a real sound card.
NullAudioDevice* Runtime::nullAudio() const { return dynamic_cast<NullAudioDevice*>(&engine_->audio()); }

void Runtime::RunFrame(double dt) {
  if (window_) window_->BeforeFrame(dt);
  engine_->RunFrame(dt);
}

void Runtime::Frames(int n) {
  for (int i = 0; i < n; ++i) RunFrame(kFixedStep);
}

}  // namespace curb
