#pragma once
// A promotion banner on a menu panel: it stays invisible until its banner set is ready, then shows
// its banner, follows the set when the manager rebuilds it, and a tap opens the promoted game's
// store page in the browser.

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiRawImage;

class IAS_Handler : public Component {
 public:
  int bannerID = 0;            ///< position of the banner in its set, from 1
  bool backscreen_ad = false;  ///< a backscreen banner; otherwise a main one
  bool textureSet = false;     ///< the view holds its banner image
  float LastUpdated = 0;       ///< game seconds when the view last decided to reload
  UiRawImage* TextureIas = nullptr;  ///< the picture on the view's own object

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  /// Shows the banner image once its set is ready.
  void LoadTexture();
  /// The tap: opens the banner's store page.
  void FncBtnPress();

  static void Register(ComponentRegistry& registry);

 private:
  bool SetReady() const;
  float SetTime() const;
  // The set time at which the banner's entry held no image: it cannot change before a rebuild,
  // so the view does not ask again (and log again) every frame until then.
  float emptyAt_ = -1;
};

}  // namespace curb
