#pragma once
// The cross-promotion manager of the menu scene: it keeps the banners of the publisher's other games
// and moves them on to the next games when the menu asks. Each load of the menu scene brings a new
// manager. The menu reaches it through Instance and never waits for it.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class IAS_Manager : public Component {
 public:
  static IAS_Manager* Instance;  ///< the manager created last; null once it is gone

  ~IAS_Manager() override;
  void OnCreate() override;

  /// Moves the main promotion banners on to the next games of the feed.
  void ResetMainBanners();

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
