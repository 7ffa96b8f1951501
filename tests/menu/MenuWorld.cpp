/*
 * Builds a complete game in one process for the menu tests: engine, preference store, physics and
 * ads over a temporary data folder. The constructor and Relaunch both go through Start, which sets
 * everything up before loading the scene, and Stop takes it down while the folder stays, so saved
 * values carry over. Time passes only in Frames; the other helpers step it or look at the engine
 * as it stands. References taken from the engine end with the next Relaunch.
 */
#include "menu/MenuWorld.h"

#include <gtest/gtest.h>

#include "app/ComponentCatalogue.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"

namespace curb::test {

MenuWorld::MenuWorld(MenuWorldOptions options) : options_(std::move(options)), data_(dir_.path() / "data") {
  RegisterAllComponents();
  Log::SetStderr(false);
  Start("MainMenuScene");
}

MenuWorld::~MenuWorld() { Stop(); }

void MenuWorld::Start(const std::string& scene) {
  EngineConfig config{options_.assets, data_};
  config.settings = options_.settings;
  engine_ = std::make_unique<Engine>(config);
  engine_->SetPrefs(PrefsStore::Open(data_));
  // Written on the first start only, so a relaunch keeps whatever the game itself has saved, and
  // before the scene loads.
  if (!launched_ && options_.consentAnswered) engine_->prefs().SetInt("PolicyCheck", 1);
  launched_ = true;
  physics_ = std::make_unique<PhysicsSystem>(*engine_);
  std::unique_ptr<ads::AdSource> source;
  if (options_.adSource) source = options_.adSource();
  if (!source) source = std::make_unique<ads::ScriptedAdSource>();
  // Taken before the move; the pointer stays good because the move hands over the same object.
  // Null for another kind of source.
  scripted_ = dynamic_cast<ads::ScriptedAdSource*>(source.get());
  ads_ = std::make_unique<ads::AdsSdk>(*engine_, std::move(source));
  ads_->SetAutoClose(true);  // as in a headless run of the game
  EXPECT_TRUE(engine_->LoadSceneNow(scene));
  Frames(1);
}

void MenuWorld::Stop() {
  // The app's order: the physics system goes before the engine that holds it.
  physics_.reset();
  ads_.reset();
  engine_.reset();
}

void MenuWorld::Relaunch(const std::string& scene) {
  Stop();
  Start(scene);
}

void MenuWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
}

bool MenuWorld::FramesUntilScene(const std::string& scene, int limit) {
  for (int i = 0; i < limit && engine_->sceneName() != scene; ++i) Frames(1);
  return engine_->sceneName() == scene;
}

UiButton* MenuWorld::ButtonFor(const std::string& op, int arg) {
  UiButton* found = nullptr;
  engine_->ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    // The visit cannot be cut short, so later components return at once and the first match
    // stands.
    if (found || !b) return;
    for (const UiAction& a : b->onClick)
      if (a.op == op && (arg < 0 || (a.hasArg && a.arg == arg))) found = b;
  });
  return found;
}

bool MenuWorld::Press(const std::string& op, int arg) {
  // Waits at most 3600 frames, one minute of game time.
  for (int i = 0; i < 60 * 60 && engine_->held(); ++i) Frames(1);
  UiButton* pick = nullptr;
  engine_->ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    if (pick || !b || !b->gameObject().shown() || !b->interactable) return;
    // A negative arg matches any action of that name; otherwise the action must carry that very
    // argument.
    for (const UiAction& a : b->onClick)
      if (a.op == op && (arg < 0 || (a.hasArg && a.arg == arg))) pick = b;
  });
  return pick && pick->Click();
}

bool MenuWorld::Shown(const std::string& path) {
  GameObject* o = engine_->Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o && o->shown();
}

std::string MenuWorld::Text(const std::string& path) {
  GameObject* o = engine_->Find(path);
  auto* t = o ? o->GetComponent<UiText>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->text : std::string("<none>");
}

int MenuWorld::Pref(std::string_view key, int fallback) { return engine_->prefs().GetInt(key, fallback); }

int MenuWorld::Plays(const std::string& clip) {
  int n = 0;
  for (const AudioEvent& e : audio().events()) n += e.kind == AudioEvent::Kind::Play && e.clip == clip;
  return n;
}

int MenuWorld::Stops(const std::string& clip) {
  int n = 0;
  for (const AudioEvent& e : audio().events()) n += e.kind == AudioEvent::Kind::Stop && e.clip == clip;
  return n;
}

}  // namespace curb::test
