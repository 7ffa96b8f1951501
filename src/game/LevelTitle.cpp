/*
 * Builds the start caption from a level's zero-based index and its title, and registers the title
 * as a named field.
 */
#include "game/LevelTitle.h"

#include "platform/scene/ComponentRegistry.h"

namespace curb {

std::string LevelTitle::StartCaption(int index, const std::string& title) {
  if (title.empty() || index < 0) return "Get ready!";
  return "Level " + std::to_string(index + 1) + " - " + title;
}

void LevelTitle::Register(ComponentRegistry& registry) {
  registry.Register<LevelTitle>("LevelTitle").Field("title", &LevelTitle::title);
}

}  // namespace curb
