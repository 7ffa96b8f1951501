/*
 * Builds a world in which one ad service starts under known conditions. The ad source is supplied
 * while the runtime is configured, then come the preferences, the loading panel and a hidden
 * service object; showing that object last starts the service with its fields already set. The
 * destructor takes back what outlives the object, the panel provider and the log's stderr setting.
 */
#include "ads/AdWorld.h"

#include "platform/scene/GameObject.h"
#include "state/SavedKeys.h"

namespace curb::test {

AdWorld::AdWorld(const std::vector<std::pair<std::string, int>>& prefs,
                 const std::function<void(AdmobManager&)>& configure,
                 std::function<std::unique_ptr<ads::AdSource>(Engine&)> server)
    : world([&](RuntimeConfig& c) {
        c.ads = true;
        c.adServer = [&](Engine& engine) -> std::unique_ptr<ads::AdSource> {
          if (server) return server(engine);
          auto scripted = std::make_unique<ads::ScriptedAdSource>();
          // The runtime owns the source and this is only a borrowed pointer. `source` is declared
          // before `world`, so its null default is set earlier and cannot wipe the value stored
          // here.
          source = scripted.get();
          return scripted;
        };
      }),
      sdk(world.runtime->ads()) {
  Log::SetStderr(false);
  for (const auto& [k, v] : prefs) engine().prefs().SetInt(k, v);
  panel = engine().CreateObject("loading_advert_panel");
  panel->SetShown(false);
  // The provider captures `this` and is held statically, so the destructor must clear it before
  // the world goes.
  AdmobManager::SetLoadingAdvertPanels([this](bool) { return panel; });
  GameObject* o = engine().CreateObject("AdmobManager");
  o->SetShown(false);  // fields first: the service is created when shown
  auto manager = std::make_unique<AdmobManager>();
  ads = manager.get();
  o->AddComponent(std::move(manager));
  const char* kinds[] = {"B", "I", "R", "RI"};
  // Rows follow the order of `kinds`, so ids[3][2] becomes "RI2".
  std::string* ids[4][3] = {
      {&ads->ANDROID_BannerId0, &ads->ANDROID_BannerId1, &ads->ANDROID_BannerId2},
      {&ads->ANDROID_InterstitialId0, &ads->ANDROID_InterstitialId1, &ads->ANDROID_InterstitialId2},
      {&ads->ANDROID_RewardedIdMy0, &ads->ANDROID_RewardedIdMy1, &ads->ANDROID_RewardedIdMy2},
      {&ads->ANDROID_RewardedInterstitialId0, &ads->ANDROID_RewardedInterstitialId1,
       &ads->ANDROID_RewardedInterstitialId2}};
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < 3; ++n) *ids[k][n] = kinds[k] + std::to_string(n);
  if (configure) configure(*ads);
  o->SetShown(true);
}

AdWorld::~AdWorld() {
  AdmobManager::SetLoadingAdvertPanels({});
  Log::SetStderr(true);
}

std::vector<std::string> AdWorld::Requests() const {
  std::vector<std::string> out;
  if (!source) return out;
  for (const ads::AdQuery& q : source->queries())
    out.push_back(std::string(ads::FormatName(q.format)) + " " + q.unitId + " " + q.npa.value_or("-"));
  return out;
}

std::vector<std::string> AdWorld::ServiceLines() const {
  std::vector<std::string> out;
  for (const std::string& l : log.lines())
    if (l.rfind("ads: ", 0) != 0 && l.rfind("analytics: ", 0) != 0) out.push_back(l);
  return out;
}

}  // namespace curb::test
