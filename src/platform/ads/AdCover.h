#pragma once
// Marks the panel that tells the player an ad is on its way (the loading-advert panel): while it is
// shown it covers play as the ad after it does, so the ads' overlay holds the game (GameHold.h) and
// takes the pointer and Back, which then do nothing.

#include "platform/scene/Component.h"

namespace curb::ads {

class AdCover : public Component {
 public:
  AdCover() = default;
  ~AdCover() override;
  void OnCreate() override;
  AdCover(const AdCover&) = delete;
  AdCover& operator=(const AdCover&) = delete;

  /// Whether a live cover of `engine`'s is shown.
  static bool AnyShown(const Engine& engine);
};

}  // namespace curb::ads
