#include "menu/LevelUnLockButtons.h"

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"

namespace curb {

void LevelUnLockButtons::OnCreate() { Write(engine().prefs(), Key(0), 1); }

void LevelUnLockButtons::OnStart() {
  PrefsStore& prefs = engine().prefs();
  for (size_t i = 0; i < LevelButton.size(); ++i) {
    UiButton* b = LevelButton[i];
    if (!b) continue;
    const std::string key = Key(static_cast<int>(i));
    const int value = Read(prefs, key);
    // Only 1 unlocks; anything else is left locked, and is not rewritten, so nothing saved is lost.
    if (value != 0 && value != 1)
      Log::Warning("level select: saved " + key + " = " + std::to_string(value) +
                   " is neither 0 nor 1; level " + std::to_string(i) + " stays locked");
    b->interactable = value == 1;
    if (!b->interactable) {
      b->sprite = kLockedSprite;
      b->color = kLockedColor;
    }
  }
}

}  // namespace curb
