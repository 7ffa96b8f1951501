#pragma once
// The long-lived ad service. Level play and the menu only ask it to load or show interstitials; they
// never wait for a result, and play goes on whether or not an ad shows.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class AdmobManager : public Component {
 public:
  static AdmobManager* instance;  ///< the service in use; the first one created

  ~AdmobManager() override;
  void OnCreate() override;

  /// Loads an interstitial into the slots; shows it once loaded when `show` is true.
  void RequestInterstitial(bool show);
  /// Shows a loaded interstitial behind the current scene's loading-advert panel.
  void ShowInterstitial();

  /// The calls level play and the menu make: they do nothing when no ad service exists.
  static void Request(bool show);
  static void Show();

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
