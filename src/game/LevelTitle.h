#pragma once
// A level's player-facing name ("Roof Deck"), on the level's own object in the gameplay scene; the
// scene generators write it from the level's route. The start panel shows it as the level begins.

#include <string>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class LevelTitle : public Component {
 public:
  std::string title;

  /// What the start panel says for level `index` (counted from 0) of this title: "Level 6 - Roof Deck";
  /// "Get ready!" for a level without a name or an index out of range.
  static std::string StartCaption(int index, const std::string& title);
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
