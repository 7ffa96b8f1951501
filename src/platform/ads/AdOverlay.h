#pragma once
// The ads on screen, above the scene's UI: banners at their positions and a full-screen ad with its
// "Ad" label and close control (or the watch time still to go). It takes the pointer first: a press
// that begins on an ad is the ad's, and under a full-screen ad nothing of the game can be tapped.
// Back closes a full-screen ad (a rewarded one closed early earns nothing).
//
// A full-screen ad is modal, as on a phone: while it, or the loading panel before it (AdCover), covers
// play the overlay holds the game (GameHold.h) and takes every press; under the loading panel the
// pointer and Back go nowhere, so the screen beneath stays as it is until the ad has been and gone.

#include <map>
#include <memory>

#include "platform/core/Image.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameHold.h"
#include "platform/ui/UiOverlay.h"

namespace curb::ads {

class AdsCore;

class AdOverlay : public EngineSystem, public UiOverlay, public GameHold {
 public:
  /// Adds itself to `engine`, which must outlive it, as does `core`.
  AdOverlay(Engine& engine, AdsCore& core);
  ~AdOverlay() override;
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  bool aboveUi() const override { return true; }
  bool Pointer(const UiPointerInput& in) override;
  void ReleasePointer() override { pressed_ = false; }
  bool Back() override;
  void Draw(const UiDrawContext& ctx) override;
  /// A full-screen ad or a shown loading panel covers play.
  bool HoldsGame() const override;
  void LateFrame() override;

 private:
  int CreativeTexture(RenderSystem& system, const std::shared_ptr<const Image>& image);

  Engine& engine_;
  AdsCore& core_;
  bool pressed_ = false;  // the press began on an ad
  std::map<std::shared_ptr<const Image>, int> creativeTextures_;
};

}  // namespace curb::ads
