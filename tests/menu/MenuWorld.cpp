#include "menu/MenuWorld.h"

#include <gtest/gtest.h>

#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"

namespace curb::test {

MenuWorld::MenuWorld(MenuWorldOptions options) : options_(std::move(options)), data_(dir_.path() / "data") {
  Log::SetStderr(false);
  Start("MainMenuScene");
}

MenuWorld::~MenuWorld() { Stop(); }

void MenuWorld::Start(const std::string& scene) {
  RuntimeConfig config;
  config.assetsDir = options_.assets;
  config.dataDir = data_;
  config.store = RuntimeConfig::Store::Disk;
  config.settings = options_.settings;
  config.adServer = [this](Engine&) {
    std::unique_ptr<ads::AdSource> source;
    if (options_.adSource) source = options_.adSource();
    if (!source) source = std::make_unique<ads::ScriptedAdSource>();
    scripted_ = dynamic_cast<ads::ScriptedAdSource*>(source.get());
    return source;
  };
  // A player who answered the consent panel before the first launch, unless the case is about it.
  if (!launched_ && options_.consentAnswered) config.prefs = {{"PolicyCheck", 1}};
  launched_ = true;
  runtime_ = Runtime::Create(std::move(config));
  EXPECT_TRUE(engine().LoadSceneNow(scene));
  Frames(1);
}

void MenuWorld::Stop() {
  runtime_.reset();
  scripted_ = nullptr;
}

void MenuWorld::Relaunch(const std::string& scene) {
  Stop();
  Start(scene);
}

void MenuWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) engine().RunFrame(1.0 / 60.0);
}

bool MenuWorld::FramesUntilScene(const std::string& scene, int limit) {
  for (int i = 0; i < limit && engine().sceneName() != scene; ++i) Frames(1);
  return engine().sceneName() == scene;
}

UiButton* MenuWorld::ButtonFor(const std::string& op, int arg) {
  UiButton* found = nullptr;
  engine().ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    if (found || !b) return;
    for (const UiAction& a : b->onClick)
      if (a.op == op && (arg < 0 || (a.hasArg && a.arg == arg))) found = b;
  });
  return found;
}

bool MenuWorld::Press(const std::string& op, int arg) {
  for (int i = 0; i < 60 * 60 && engine().held(); ++i) Frames(1);
  UiButton* pick = nullptr;
  engine().ForEachComponent([&](Component& c) {
    auto* b = dynamic_cast<UiButton*>(&c);
    if (pick || !b || !b->gameObject().shown() || !b->interactable) return;
    for (const UiAction& a : b->onClick)
      if (a.op == op && (arg < 0 || (a.hasArg && a.arg == arg))) pick = b;
  });
  return pick && pick->Click();
}

bool MenuWorld::Shown(const std::string& path) {
  GameObject* o = engine().Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o && o->shown();
}

std::string MenuWorld::Text(const std::string& path) {
  GameObject* o = engine().Find(path);
  auto* t = o ? o->GetComponent<UiText>() : nullptr;
  EXPECT_NE(t, nullptr) << path;
  return t ? t->text : std::string("<none>");
}

int MenuWorld::Pref(std::string_view key, int fallback) { return engine().prefs().GetInt(key, fallback); }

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
