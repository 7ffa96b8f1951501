#pragma once
// Something above the scene layer that can hold the game, as a phone's full-screen ad does: the ads'
// overlay while an ad or its loading panel covers play. It is an engine system found by type, so the
// frame loop asks it without including the layer that answers.
//
// While any holds the game, the frame loop takes no fixed steps and scaled time stands still (the
// time scale itself is left as it was, so a paused game stays paused after), and the game's input
// reads nothing: no key, button or stick reaches the car, the HUD or a panel.

namespace curb {

class GameHold {
 public:
  virtual ~GameHold() = default;
  virtual bool HoldsGame() const = 0;
};

}  // namespace curb
