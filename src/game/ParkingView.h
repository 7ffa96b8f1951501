#pragma once
// The parking levels' view key: Parking view (C, or the gamepad's Y; the Keys screen rebinds it)
// switches between the chase camera and the high rear one, its RearCamera. It sits in the parking
// mode's root, so in the other modes the key does nothing; under a panel, and while an ad holds the
// game, neither. Every level starts in the chase view. The rear camera only draws (a draw-only
// Camera), so the view a player picks changes nothing the car, the props or a recorded drive do.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class GameObject;

class ParkingView : public Component {
 public:
  GameObject* RearCamera = nullptr;  ///< shown while the rear view is on

  void OnCreate() override;
  void OnUpdate() override;
  /// Rear view on when it was off, and off when it was on.
  void Toggle();
  bool rearView() const;

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
