#pragma once
// The running time of a stunt course and the resets used, on the HUD beside the course's par. The clock
// counts scaled time from the start (a pause or an ad stops it) and stops when the level ends. Its box
// shows in stunt mode only.

#include <string>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiText;

class StuntClock : public Component {
 public:
  static StuntClock* live;  ///< the clock of the stunt course being played; null in other modes

  GameObject* Box = nullptr;   ///< the HUD box, shown in stunt mode
  UiText* TimeText = nullptr;  ///< "00:42.3", orange once past the par
  UiText* ParText = nullptr;   ///< "PAR 00:45"
  UiText* ResetsText = nullptr;  ///< "RESETS 1"

  float elapsed = 0;  ///< seconds since the start

  ~StuntClock() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  /// "MM:SS.t" of t seconds (whole tenths, rounded down); a broken value shows as 00:00.0.
  static std::string Format(float seconds);
  static void Register(ComponentRegistry& registry);

 private:
  bool stunt_ = false;
  float par_ = 0;
};

}  // namespace curb
