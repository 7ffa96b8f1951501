/*
 * Drives a running game: it owns the game objects, advances time, and calls components and systems
 * in a fixed order once per frame. Components pass from creation to a start queue, then to the
 * update and fixed-step lists, where they stay while hidden and are skipped. Destruction is
 * two-phase: Destroy marks and queues an object, and FlushDestroyed tears it down between dispatch
 * loops, so raw pointers in the lists stay valid while a loop runs. Scenes are parsed and built
 * apart from the running one and swapped in by Commit, either at once, at the end of a frame, or
 * after a background load.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <future>

#include "platform/android/JavaBridge.h"
#include "platform/audio/AudioDevice.h"
#include "platform/browser/Browser.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/net/Download.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameHold.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneLoader.h"

namespace curb {

namespace {
// When a frame reaches this cap, RunFixedSteps throws the leftover time away, so slow physics
// cannot pile up ever more steps for later frames.
constexpr int kMaxFixedStepsPerFrame = 8;
constexpr double kMaxFrameSeconds = 0.25;  // a long stall must not turn into a burst of physics
constexpr int kBuildUnitsPerFrame = 1500;  // background load slice; a count keeps runs repeatable

// A component without a type record has no flags to consult, so it counts as wanting every
// notification.
bool Wants(const Component& c, uint32_t flag) { return !c.type() || (c.type()->notifications & flag); }
}  // namespace

// State of one background load in two phases: first the future is valid and builder is null, then
// get() empties the future and builder takes over on the main thread.
struct SceneLoadOp::Work {
  // The parse thread owns everything it writes until it hands both back through the future.
  struct Parsed {
    // Empty when parsing failed; error then holds the text to log.
    std::optional<ParsedScene> scene;
    std::string error;
  };
  std::future<Parsed> parse;
  std::unique_ptr<SceneBuilder> builder;
};

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  Layers::Load(config_.assetsDir / "layers.json");
  input_ = std::make_unique<ScriptedInput>();
  heldInput_ = std::make_unique<HeldInput>(*input_);
  audio_ = OpenAudioDevice(true);
  browser_ = std::make_unique<RecordingBrowser>();
  auto bridge = std::make_unique<DesktopJavaBridge>(config_.dataDir);
  // The clock is read when the bridge asks, not now. Capturing this works because an Engine can be
  // neither copied nor moved.
  bridge->SetClock([this] { return time_.realtimeSinceStartup; });
  javaBridge_ = std::move(bridge);
}

Engine::~Engine() {
  // No result of another thread may reach a component that is about to go.
  downloads_.reset();
  mainThread_.Clear();
  // Systems are not owned, so one still registered here must outlive the engine or be taken out
  // with RemoveSystem first.
  for (EngineSystem* s : systems_) s->BeforeSceneUnload();
  scheduler_.KillAll();
  for (GameObject* r : roots()) Destroy(r);
  // Runs the OnDestroy calls while the services are still alive; leaving it to member destruction
  // would skip them.
  FlushDestroyed();
}

void Engine::SetPrefs(std::unique_ptr<PrefsStore> prefs) { prefs_ = std::move(prefs); }
void Engine::SetAudio(std::unique_ptr<AudioDevice> audio) { audio_ = std::move(audio); }
void Engine::SetInput(std::unique_ptr<Input> input) {
  input_ = std::move(input);
  // The held input was built around the previous device, so it must be pointed at the new one.
  // This also means input may not be null.
  heldInput_->SetDevice(*input_);
}

// Uses the value sampled at the start of the frame rather than held(), so a hold that begins
// mid-frame does not switch the input between two readers of the same frame.
Input& Engine::input() const { return frameHeld_ ? *heldInput_ : *input_; }

bool Engine::held() const {
  for (EngineSystem* s : systems_)
    if (auto* h = dynamic_cast<const GameHold*>(s); h && h->HoldsGame()) return true;
  return false;
}
void Engine::SetBrowser(std::unique_ptr<Browser> browser) { browser_ = std::move(browser); }
void Engine::SetJavaBridge(std::unique_ptr<JavaBridge> bridge) { javaBridge_ = std::move(bridge); }
void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

std::string Engine::Setting(std::string_view name, std::string_view fallback) const {
  auto it = config_.settings.find(name);
  // The fallback covers only an absent name; a setting given as empty text is returned empty.
  return it != config_.settings.end() ? it->second : std::string(fallback);
}

net::Downloader& Engine::downloads() {
  if (!downloads_) {
    downloads_ = std::make_unique<net::Downloader>(mainThread_);
    downloads_->SetRepeatable(config_.repeatableLoads);
  }
  return *downloads_;
}

void Engine::SetQualityLevel(int level) { qualityLevel_ = std::clamp(level, 0, 5); }

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::RunFrame(double realSeconds) {
  // A negative duration becomes 0 and a two-second stall becomes 0.25. The clamped value also
  // feeds the real-time clock and audio, so these fall behind the wall clock after a stall.
  realSeconds = std::clamp(realSeconds, 0.0, kMaxFrameSeconds);
  // A held game stands as it is, its own time scale untouched: when the hold ends it goes on paused
  // or running as it was.
  frameHeld_ = held();
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(realSeconds);
  // Keeps moving during a hold: at time scale 0.5, a 0.02 s frame gives 0.01 here, while deltaTime
  // is 0 if the game is held.
  time_.unheldDeltaTime = static_cast<float>(realSeconds * time_.timeScale);
  time_.deltaTime = static_cast<float>(realSeconds * ScaleThisFrame());
  // Every reader in this frame sees the frame's own time, already advanced.
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += realSeconds;
  scheduler_.BeginFrame(time_.frameCount, time_.time, time_.realtimeSinceStartup);

  // Goes to the device itself, so its state keeps advancing even while the game reads the held
  // input.
  input_->BeginFrame();
  RunStartPass();
  RunFixedSteps();

  // Catches components created during the fixed steps, so their OnStart comes before their first
  // OnUpdate.
  RunStartPass();
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    // Updates still run during a hold or at time scale 0, with a deltaTime of 0. Hidden components
    // keep their place in the list and resume when shown.
    if (c->object_->shownInHierarchy_ && !c->object_->destroyRequested_) c->OnUpdate();
  }
  FlushDestroyed();

  // Repeatable runs hand over every transfer started before this pass, so results land in the same
  // frame on every machine; the downloader bounds how long that can take.
  if (downloads_ && downloads_->repeatable()) downloads_->WaitIdle();
  mainThread_.Drain();
  FlushDestroyed();
  scheduler_.RunTimePass();
  FlushDestroyed();
  for (EngineSystem* s : systems_) s->AnimationPass();
  FlushDestroyed();
  for (EngineSystem* s : systems_) s->LateFrame();
  scheduler_.RunEndOfFramePass();
  FlushDestroyed();

  if (audio_) audio_->Update(realSeconds);
  StepBackgroundLoad();
  ApplyPendingLoad();
  if (prefs_) prefs_->SavePending();
}

void Engine::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const float frameDelta = time_.deltaTime;
  int steps = 0;
  // The scale is read again before each step, so a component that pauses the game stops the loop
  // at once. The small tolerance keeps rounding from delaying a step that is due. Time worth 2.5
  // steps runs two and carries half a step over.
  while (ScaleThisFrame() > 0 && fixedAccumulator_ + 1e-7 >= Time::kFixedStep && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= Time::kFixedStep;
    ++steps;
    time_.inFixedStep = true;
    // Code that reads deltaTime during a step must see the step's length; the frame's value is put
    // back afterwards.
    time_.deltaTime = Time::kFixedStep;
    for (size_t i = 0; i < fixedList_.size(); ++i) {
      Component* c = fixedList_[i];
      if (c->object_->shownInHierarchy_ && !c->object_->destroyRequested_) c->OnFixedStep();
    }
    FlushDestroyed();
    for (EngineSystem* s : systems_) s->PhysicsStep(Time::kFixedStep);
    FlushDestroyed();
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // Paused mid-frame (an empty tank, say): the rest of this frame's time is dropped, not saved up.
  if (ScaleThisFrame() <= 0 || steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
  // A fixed step may have changed the time scale, so OnUpdate gets a delta for the scale in force
  // now. time_.time was advanced earlier and is not corrected.
  time_.deltaTime = static_cast<float>(time_.unscaledDeltaTime * ScaleThisFrame());
}

void Engine::RunStartPass() {
  // Components created during a start (an object shown from OnStart) start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared even when the component is skipped below, because CreateComponents queues it again
    // only if this flag is down.
    c->startQueued_ = false;
    if (c->started_ || c->object_->destroyRequested_) continue;
    if (!c->object_->shownInHierarchy_) continue;  // starts when it is shown again
    c->started_ = true;
    c->OnStart();
    if (Wants(*c, kWantsUpdate)) updateList_.push_back(c);
    if (Wants(*c, kWantsFixedStep)) fixedList_.push_back(c);
    c->inUpdateList_ = true;
  }
  startQueue_.clear();
}

// ---------------------------------------------------------------------------------------------
// Shown, hidden, created

void Engine::CreateComponents(GameObject& object) {
  // Index loop: OnCreate may add components to its own object.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    // Checked on each round because an OnCreate can hide or destroy its own object. The components
    // left over are created when the object is next shown.
    if (!object.shownInHierarchy_ || object.destroyRequested_) return;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
    }
    // Also true for a component that was hidden before its start and dropped from the queue; this
    // puts it back.
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
    if (object.shownInHierarchy_) c->OnShownChanged(true);
  }
}

void Engine::OnShownChanged(const std::vector<GameObject*>& changed, bool nowShown) {
  for (GameObject* o : changed) {
    if (nowShown) {
      // A component created earlier in this list may have hidden this object again.
      if (o->shownInHierarchy_) CreateComponents(*o);
    } else if (!o->shownInHierarchy_) {
      scheduler_.KillOwnedBy(o, false);
      for (auto& c : o->components_)
        if (c->created_) c->OnShownChanged(false);
    }
  }
}

void Engine::OnComponentAdded(GameObject& object, Component& component) {
  // Nothing is lost on a hidden object: CreateComponents handles the new component once the object
  // is shown.
  if (!object.shownInHierarchy_) return;
  if (!component.created_) {
    component.created_ = true;
    component.OnCreate();
  }
  if (!component.started_ && !component.startQueued_) {
    component.startQueued_ = true;
    startQueue_.push_back(&component);
  }
  component.OnShownChanged(true);
}

void Engine::OnKept(GameObject* root) {
  // A repeated request must not list the root twice. Moving it out of sceneRoots_ is what spares
  // it, since unloading a scene destroys just that list.
  if (std::find(keptRoots_.begin(), keptRoots_.end(), root) != keptRoots_.end()) return;
  std::erase(sceneRoots_, root);
  keptRoots_.push_back(root);
}

void Engine::SetAppFocus(bool focused) {
  ForEachComponent([focused](Component& c) {
    if (c.created_ && c.object_->shownInHierarchy_) c.OnAppFocus(focused);
  });
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    o->SetParent(parent, false);
  } else {
    sceneRoots_.push_back(o);
  }
  o->adopted_ = true;
  // Needs the parent's state as well as its own: a new object under a hidden parent starts hidden.
  o->shownInHierarchy_ = o->shownSelf_ && (!parent || parent->shownInHierarchy_);
  return o;
}

// Marks the object at once, so dispatch loops and searches pass over it, but its memory stays
// until the flush. Null and repeated requests do nothing.
void Engine::Destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  destroyQueue_.push_back(object);
}

bool Engine::IsLive(const GameObject* object) const {
  // Compares addresses without dereferencing the argument, so a pointer to a freed object may be
  // passed. An object waiting for destruction still counts as live.
  return std::any_of(objects_.begin(), objects_.end(), [object](auto& o) { return o.get() == object; });
}

void Engine::FlushDestroyed() {
  if (destroyQueue_.empty()) return;
  // OnDestroy may ask for more destruction; keep going until the queue settles.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    // Swapping leaves the queue empty, so OnDestroy can add to it without disturbing the loop over
    // this batch.
    batch.swap(destroyQueue_);
    for (GameObject* o : batch) DestroyNow(o);
  }
  // Must come before objects_ is swept: this and the root sweeps read adopted_ through raw
  // pointers that the last line frees.
  CompactLists();
  auto gone = [](GameObject* o) { return !o->adopted_; };
  std::erase_if(sceneRoots_, gone);
  std::erase_if(keptRoots_, gone);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_ && !o->adopted_; });
}

void Engine::DestroyNow(GameObject* object) {
  if (!object->adopted_) return;  // already gone with its parent
  // Children first, so a parent's OnDestroy sees nothing half-destroyed beneath it.
  std::vector<GameObject*> kids = object->children_;
  for (GameObject* c : kids) {
    // The mark tells the child that its parent goes too. If a parent and child are both queued,
    // whichever comes second finds the child no longer adopted, so its OnDestroy runs once.
    c->destroyRequested_ = true;
    DestroyNow(c);
  }
  scheduler_.KillOwnedBy(object, true);
  for (auto& c : object->components_)
    if (c->created_) c->OnDestroy();
  // A parent that goes too drops its whole child list at once; roots are swept after the flush.
  if (object->parent_ && !object->parent_->destroyRequested_) std::erase(object->parent_->children_, object);
  object->parent_ = nullptr;
  object->adopted_ = false;
  object->shownInHierarchy_ = false;
  listsDirty_ = true;
}

void Engine::CompactLists() {
  if (!listsDirty_) return;
  auto dead = [](Component* c) { return !c->object_->adopted_; };
  std::erase_if(updateList_, dead);
  std::erase_if(fixedList_, dead);
  std::erase_if(startQueue_, dead);
  listsDirty_ = false;
}

// Returns a copy, so callers can loop over it while roots are added, kept or removed.
std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> all = sceneRoots_;
  all.insert(all.end(), keptRoots_.begin(), keptRoots_.end());
  return all;
}

GameObject* Engine::Find(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  std::string_view rest = path.substr(1);
  size_t slash = rest.find('/');
  // For "/Car/Wheel/Rim" first is "Car" and "Wheel/Rim" is left for the root's own search. Several
  // roots may share a name; a miss under one goes on to the next.
  std::string_view first = rest.substr(0, slash);
  for (GameObject* r : roots()) {
    if (r->name() != first || r->destroyRequested_) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* found = r->Find(rest.substr(slash + 1))) return found;
  }
  return nullptr;
}

namespace {
void CollectTag(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
  // Cuts off the whole subtree, since children go with their parent.
  if (o->destroyRequested()) return;
  if (o->tag() == tag) out.push_back(o);
  for (GameObject* c : o->children()) CollectTag(c, tag, out);
}
// Visits hidden objects and components not yet created, so callers filter for themselves as
// SetAppFocus does. It walks the live containers, which fn must not change.
void VisitComponents(GameObject* o, const std::function<void(Component&)>& fn) {
  for (auto& c : o->components()) fn(*c);
  for (GameObject* c : o->children()) VisitComponents(c, fn);
}
}  // namespace

std::vector<GameObject*> Engine::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots()) CollectTag(r, tag, out);
  return out;
}

void Engine::ForEachComponent(const std::function<void(Component&)>& fn) const {
  for (GameObject* r : roots()) VisitComponents(r, fn);
}

// ---------------------------------------------------------------------------------------------
// Scenes

std::filesystem::path Engine::ScenePath(const std::string& name) const {
  return config_.assetsDir / "scenes" / (name + ".json");
}

namespace {
bool PlainSceneName(const std::string& name) {
  // Keeps the path built by ScenePath inside the scenes folder: "a/b" and "../a" are refused, and
  // so is "a..b".
  return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}
}  // namespace

bool Engine::LoadSceneNow(const std::string& name) {
  if (!PlainSceneName(name)) {
    Log::Error("scene: \"" + name + "\" is not a scene name; the load failed and the running scene stays");
    return false;
  }
  std::string error;
  auto parsed = ParseSceneFile(name, ScenePath(name), config_.assetsDir / "prefabs", error);
  if (!parsed) {
    Log::Error(error);
    return false;
  }
  SceneBuilder builder(*this, ComponentRegistry::Global(), std::move(*parsed));
  // The same stepwise builder as a background load, run to its end here. Failure is known before
  // Commit, so the running scene has not been touched.
  while (!builder.Step(1 << 20)) {
  }
  if (builder.failed()) {
    Log::Error(builder.error());
    return false;
  }
  Commit(builder.Take());
  return true;
}

// A later request in the same frame overwrites an earlier one, and an empty name means no request.
void Engine::LoadScene(const std::string& name) { pendingLoad_ = name; }

std::shared_ptr<SceneLoadOp> Engine::LoadSceneInBackground(const std::string& name) {
  auto op = std::make_shared<SceneLoadOp>();
  op->name_ = name;
  op->work_ = std::make_shared<SceneLoadOp::Work>();
  if (!PlainSceneName(name)) {
    Log::Error("scene: \"" + name + "\" is not a scene name; the load failed and the running scene stays");
    op->failed_ = op->done_ = true;
    return op;
  }
  // Reading and parsing the file is the slow half; it touches nothing of the running scene.
  op->work_->parse = std::async(std::launch::async, [name, file = ScenePath(name), prefabs = config_.assetsDir / "prefabs"] {
    // The lambda holds copies of the name and paths, so the thread never reads the engine's own
    // members.
    SceneLoadOp::Work::Parsed out;
    out.scene = ParseSceneFile(name, file, prefabs, out.error);
    return out;
  });
  // A newer request replaces a load still under way; its parse finishes on its own thread, and
  // waiting for it here would stall the frame.
  if (backgroundLoad_) {
    // The future of std::async blocks in its destructor until the thread ends, so the operation is
    // parked until its parse is ready. An invalid future means parsing was already collected and
    // there is nothing to wait for.
    if (backgroundLoad_->work_->parse.valid()) supersededLoads_.push_back(backgroundLoad_);
    // Marks the replaced load finished as well as failed, so code waiting for done does not wait
    // forever.
    backgroundLoad_->failed_ = backgroundLoad_->done_ = true;
  }
  backgroundLoad_ = op;
  return op;
}

void Engine::StepBackgroundLoad() {
  std::erase_if(supersededLoads_, [](const std::shared_ptr<SceneLoadOp>& op) {
    return op->work_->parse.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  if (!backgroundLoad_) return;
  SceneLoadOp& op = *backgroundLoad_;
  SceneLoadOp::Work& w = *op.work_;
  if (!w.builder) {
    // Repeatable runs skip the poll and block in get() instead, so the frame in which building
    // starts does not depend on disk or thread speed.
    if (!config_.repeatableLoads && w.parse.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    SceneLoadOp::Work::Parsed parsed = w.parse.get();
    if (!parsed.scene) {
      Log::Error(parsed.error);
      op.failed_ = op.done_ = true;
      backgroundLoad_.reset();
      return;
    }
    w.builder = std::make_unique<SceneBuilder>(*this, ComponentRegistry::Global(), std::move(*parsed.scene));
    op.progress_ = 0.1f;
  }
  bool finished = w.builder->Step(kBuildUnitsPerFrame);
  // Parsing counts for the first tenth and building for the next eight: a half-built scene shows
  // 0.5.
  op.progress_ = 0.1f + 0.8f * w.builder->progress();
  if (!finished) return;
  if (w.builder->failed()) {
    Log::Error(w.builder->error());
    op.failed_ = op.done_ = true;
    backgroundLoad_.reset();
    return;
  }
  op.progress_ = 0.9f;
  StagedScene staged = w.builder->Take();
  w.builder.reset();
  auto keep = backgroundLoad_;  // the op outlives the scene that asked for it
  // Cleared before Commit because an OnCreate in the new scene may request another background
  // load, which must neither be wiped out nor mark this one as failed.
  backgroundLoad_.reset();
  Commit(std::move(staged));
  keep->progress_ = 1.0f;
  keep->done_ = true;
}

void Engine::ApplyPendingLoad() {
  if (pendingLoad_.empty()) return;
  std::string name;
  // Emptied before loading, so a LoadScene call made by the new scene's OnCreate survives and is
  // applied on the next frame.
  name.swap(pendingLoad_);
  LoadSceneNow(name);
}

void Engine::UnloadCurrentScene() {
  for (EngineSystem* s : systems_) s->BeforeSceneUnload();
  std::vector<GameObject*> old = sceneRoots_;
  for (GameObject* r : old) Destroy(r);
  // Flushes between the two notifications, so systems can still reach the old objects in the first
  // and find them gone in the second.
  FlushDestroyed();
  for (EngineSystem* s : systems_) s->AfterSceneUnload();
}

void Engine::Commit(StagedScene staged) {
  UnloadCurrentScene();
  sceneName_ = staged.name;
  // Reset before components are created, so sky and fog set in an OnCreate are kept.
  renderSettings_ = RenderSettings{};
  for (auto& o : staged.objects) o->adopted_ = true;
  for (GameObject* r : staged.roots) {
    if (r->kept_) {
      keptRoots_.push_back(r);
    } else {
      sceneRoots_.push_back(r);
    }
    std::vector<GameObject*> ignored;
    r->RefreshShown(true, ignored);
  }
  // Raw pointers, because an OnCreate may create objects and make objects_ reallocate while the
  // loop below runs.
  std::vector<GameObject*> order;
  for (auto& o : staged.objects) {
    order.push_back(o.get());
    objects_.push_back(std::move(o));
  }
  // Created in file order, all before any start (the start pass comes in the next frame).
  for (GameObject* o : order)
    if (o->adopted_ && o->shownInHierarchy_ && !o->destroyRequested_) CreateComponents(*o);
  FlushDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Component helpers that need the engine

Engine& Component::engine() const { return object_->engine(); }

void Component::StartSequence(Sequence sequence) {
  // The object is the owner, so hiding or destroying it reaches its sequences through KillOwnedBy.
  object_->engine().scheduler().Start(object_, std::move(sequence));
}

void Component::Invoke(std::string_view operation, double delay) {
  const auto* ops = type_ ? &type_->ops : nullptr;
  // Without a type the iterator is just a placeholder; the test below stops at the null ops and
  // never compares it.
  auto it = ops ? ops->find(operation) : decltype(type_->ops.end()){};
  if (!ops || it == ops->end()) {
    Log::Warning("invoke: " + object_->path() + " has no operation \"" + std::string(operation) + "\"");
    return;
  }
  // The name is looked up now, so a wrong one is reported at the call and not after the delay.
  auto fn = it->second;
  object_->engine().scheduler().Invoke(object_, delay, [this, fn] { fn(*this); });
}

}  // namespace curb
