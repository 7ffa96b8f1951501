#include "menu/LevelUnLockButtons.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"
#include "state/BestResults.h"
#include "state/SavedKeys.h"

namespace curb {

void LevelUnLockButtons::OnCreate() { Write(engine().prefs(), Key(0), 1); }

void LevelUnLockButtons::OnStart() {
  PrefsStore& prefs = engine().prefs();
  marks_.assign(LevelButton.size(), LevelMark::Locked);
  stars_.assign(LevelButton.size(), 0);
  for (size_t i = 0; i < LevelButton.size(); ++i) {
    UiButton* b = LevelButton[i];
    if (!b) continue;
    const int level = static_cast<int>(i);
    const std::string key = Key(level);
    const int value = Read(prefs, key);
    // Only 1 unlocks; anything else is left locked, and is not rewritten, so nothing saved is lost.
    if (value != 0 && value != 1)
      Log::Warning("level select: saved " + key + " = " + std::to_string(value) +
                   " is neither 0 nor 1; level " + std::to_string(i) + " stays locked");
    b->interactable = value == 1;
    // The tick needs the level open too: a completed key beside a damaged unlock shows the lock.
    marks_[i] = !b->interactable ? LevelMark::Locked
                : Read(prefs, CompletedKey(level)) == 1 ? LevelMark::Completed
                                                        : LevelMark::Open;
    if (!b->interactable) {
      b->sprite = kLockedSprite;
      b->color = kLockedColor;
      // Labels count from 1: level index i is "level i + 1", opened by finishing the one before.
      b->whyUnusable = "Finish level " + std::to_string(level) + " to open level " + std::to_string(level + 1);
    }
    if (GameObject* mark = b->gameObject().Find(kMarkChild)) mark->SetShown(marks_[i] == LevelMark::Completed);
    // Stars beside the tick; a level completed before grades were kept shows the tick alone.
    if (marks_[i] == LevelMark::Completed) stars_[i] = ReadBest(prefs, BestKeys{BestStarsKey(level), "", ""}).stars;
    if (GameObject* result = b->gameObject().Find(kResultChild)) {
      result->SetShown(stars_[i] > 0);
      for (int s = 0; s < 3; ++s)
        if (GameObject* star = result->Find(kStarChild + std::to_string(s)))
          if (auto* image = star->GetComponent<UiImage>()) image->sprite = s < stars_[i] ? kStarFull : kStarEmpty;
    }
  }
}

int LevelUnLockButtons::Stars(int level) const {
  return level >= 0 && size_t(level) < stars_.size() ? stars_[size_t(level)] : 0;
}

LevelMark LevelUnLockButtons::Mark(int level) const {
  return level >= 0 && size_t(level) < marks_.size() ? marks_[size_t(level)] : LevelMark::Locked;
}

}  // namespace curb
