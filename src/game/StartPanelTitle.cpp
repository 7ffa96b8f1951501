#include "game/StartPanelTitle.h"

#include "game/GameManager.h"
#include "game/LevelTitle.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

void StartPanelTitle::OnStart() {
  // After every OnCreate: the controller has clamped and saved the level it shows.
  const GameManager* gm = GameManager::GM;
  if (!Text || !gm) return;
  const PrefsStore& prefs = engine().prefs();
  const int mode = Read(prefs, keys::ModeSelection);
  const std::vector<GameObject*>* levels = mode == 0 ? &gm->ParkingLevels : mode == 1 ? &gm->StuntLevel : nullptr;
  if (!levels) return;
  const int level = Read(prefs, mode == 0 ? keys::ParkingLevel : keys::StuntLevels);
  const GameObject* root = level >= 0 && level < static_cast<int>(levels->size()) ? (*levels)[level] : nullptr;
  const LevelTitle* title = root ? root->GetComponent<LevelTitle>() : nullptr;
  Text->text = LevelTitle::StartCaption(level, title ? title->title : "");
  Text->fontSize = FittedSize(Text->text, Text->fontSize);
}

float StartPanelTitle::FittedSize(const std::string& caption, float size) {
  const int length = static_cast<int>(caption.size());
  return length > kFitChars ? size * kFitChars / length : size;
}

void StartPanelTitle::Register(ComponentRegistry& registry) {
  registry.Register<StartPanelTitle>("StartPanelTitle").Field("Text", &StartPanelTitle::Text);
}

}  // namespace curb
