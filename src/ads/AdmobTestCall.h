#pragma once
// The ad test panel: each operation is one button's action and forwards to the ad service; one
// more loads another scene. It holds no ad state and does nothing on its own.

#include <string>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class AdmobTestCall : public Component {
 public:
  std::string sceneToLoad;  ///< the scene SceneLoad loads

  void LoadInterstitial();
  void ShowInterstitial();
  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void ShowRewardedVideo();
  void LoadRewardedBasedVideo();
  void SceneLoad();

  static void Register(ComponentRegistry& registry);
};

/// Writes the ad service's slot states into the text on its object every frame (the test panel's
/// status line).
class AdSlotStatus : public Component {
 public:
  void OnUpdate() override;
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
