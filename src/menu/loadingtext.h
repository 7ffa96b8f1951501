#pragma once
// An animated loading indicator: the image on its object fills from empty to full at `speed` per
// second of game time, a label shows the fill as a whole per cent figure, and a second label shows
// "Loading...", "Downloading..." or "Please wait..." as the fill grows. It measures no real progress;
// pausing the game stops it, and hiding it freezes it where it is.

#include <string_view>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiElement;
class UiImage;
class UiText;

class loadingtext : public Component {
 public:
  static loadingtext* ParkLoading;  ///< the indicator that started last; null once it is gone

  float speed = 200.0f;         ///< fill per second of game time (1 = empty to full in one second)
  UiText* text = nullptr;       ///< the per cent figure
  UiText* textNormal = nullptr; ///< the status words

  /// The status words for a per cent figure; empty for 0 (the label is left as it is).
  static std::string_view StatusWords(int percent);

  ~loadingtext() override;
  void OnStart() override;
  void OnUpdate() override;
  void ParkingLoading();

  static void Register(ComponentRegistry& registry);

 private:
  UiElement* rectComponent = nullptr;
  UiImage* imageComp = nullptr;
};

}  // namespace curb
