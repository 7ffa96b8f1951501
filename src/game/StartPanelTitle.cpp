#include "game/StartPanelTitle.h"

#include "game/GameManager.h"
#include "game/LevelTitle.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

void StartPanelTitle::OnStart() {
  // After every OnCreate: the controller has set up the level it shows.
  const GameManager* gm = GameManager::GM;
  if (!Text || !gm) return;
  // A free-drive start carries no title, and keeps the panel's own line.
  const LevelTitle* title = gm->level() ? gm->level()->GetComponent<LevelTitle>() : nullptr;
  if (!title) return;
  Text->text = LevelTitle::StartCaption(gm->levelIndex(), title->title);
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
