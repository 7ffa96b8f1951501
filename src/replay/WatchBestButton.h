#pragma once
// The level select's "Watch best" switch: while it is on, the level chosen next opens in the replay
// viewer with its best run instead of starting a try. A fresh menu starts with it off.

#include <string>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class WatchBestButton : public Component {
 public:
  std::string offLabel = "WATCH BEST";
  std::string onLabel = "PICK A LEVEL";

  void OnCreate() override;
  void OnShownChanged(bool shown) override;
  void WatchBest();

  static void Register(ComponentRegistry& registry);

 private:
  void ShowState();
};

}  // namespace curb
