#pragma once
// Marks the panel that tells the player an ad is on its way (the loading-advert panel): while it is
// shown it covers play as the ad after it does, so the ads' overlay holds the game (GameHold.h) and
// takes the pointer and Back, which then do nothing. Once its ad has been up the panel covers nothing
// more: a player who closed the ad at once goes on though the panel stays its last moment.

#include "platform/scene/Component.h"

namespace curb::ads {

class AdCover : public Component {
 public:
  AdCover() = default;
  ~AdCover() override;
  AdCover(const AdCover&) = delete;
  AdCover& operator=(const AdCover&) = delete;
  void OnCreate() override;
  void OnShownChanged(bool shown) override;

  /// Whether a live cover of `engine`'s is shown and its ad has not been up yet.
  static bool AnyShown(const Engine& engine);
  /// A full-screen ad is up: the covers shown now have done their part.
  static void AdIsUp(const Engine& engine);

 private:
  bool spent_ = false;
};

}  // namespace curb::ads
