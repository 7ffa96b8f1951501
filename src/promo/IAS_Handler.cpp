/*
 * Copies one banner from IAS_Manager onto the UiRawImage of its own object and opens that banner's
 * address on a tap. Each update first loads if no picture is held and then compares times, so a
 * rebuild noticed in one frame is loaded in the next. Until then the old picture stays on the
 * view.
 */
#include "promo/IAS_Handler.h"

#include "platform/browser/Browser.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "promo/IAS_Manager.h"

namespace curb {

void IAS_Handler::OnCreate() {
  TextureIas = gameObject().GetComponent<UiRawImage>();
  if (!TextureIas) {
    Log::Warning("promo: banner view " + gameObject().name() + " has no UiRawImage; it shows nothing");
    return;
  }
  if (!textureSet) TextureIas->color = {1, 1, 1, 0};
}

void IAS_Handler::OnStart() {
  if (!textureSet) LoadTexture();
}

void IAS_Handler::OnUpdate() {
  if (!textureSet) LoadTexture();
  IAS_Manager* m = IAS_Manager::Instance;
  if (!m) return;
  const float setTime = backscreen_ad ? m->BackscreenLastUpdated() : m->MainLastUpdated();
  // A set finished at 12.5 against a LastUpdated of 8.0 asks for a reload; storing the current
  // time ends the asking once the clock has passed 12.5.
  if (LastUpdated <= setTime) {
    LastUpdated = static_cast<float>(engine().time().time);
    textureSet = false;
  }
}

bool IAS_Handler::SetReady() const {
  IAS_Manager* m = IAS_Manager::Instance;
  return m && (backscreen_ad ? m->Backscreen_IASReady() : m->Main_IASReady());
}

// Reads Instance unchecked, so it may be called only after SetReady has returned true, as the
// order of the tests in LoadTexture ensures.
float IAS_Handler::SetTime() const {
  IAS_Manager* m = IAS_Manager::Instance;
  return backscreen_ad ? m->BackscreenLastUpdated() : m->MainLastUpdated();
}

void IAS_Handler::LoadTexture() {
  if (!SetReady() || !TextureIas || emptyAt_ == SetTime()) return;
  IAS_Manager* m = IAS_Manager::Instance;
  if (!m->GetAdTexture(bannerID, backscreen_ad)) {
    emptyAt_ = SetTime();
    return;
  }
  TextureIas->image = m->GetAdTexture(bannerID, backscreen_ad);
  textureSet = true;
  TextureIas->color = {1, 1, 1, 1};
}

void IAS_Handler::FncBtnPress() {
  Log::Info(gameObject().name() + ": I am clicked.");
  if (!SetReady()) return;
  const std::string url = IAS_Manager::Instance->GetAdURL(bannerID, backscreen_ad);
  if (!url.empty()) engine().browser().Open(url);
}

void IAS_Handler::Register(ComponentRegistry& registry) {
  registry.Register<IAS_Handler>("IAS_Handler")
      .Field("bannerID", &IAS_Handler::bannerID)
      .Field("backscreen_ad", &IAS_Handler::backscreen_ad)
      .Op("FncBtnPress", &IAS_Handler::FncBtnPress);
}

}  // namespace curb
