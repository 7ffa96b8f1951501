#include "menu/loadingtext.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

loadingtext* loadingtext::ParkLoading = nullptr;

loadingtext::~loadingtext() {
  // A later indicator may have taken the pointer over, so it is cleared only while it still names
  // this one.
  if (ParkLoading == this) ParkLoading = nullptr;
}

std::string_view loadingtext::StatusWords(int percent) {
  if (percent <= 0) return {};
  if (percent <= 33) return "Loading...";
  if (percent <= 67) return "Downloading...";
  return "Please wait...";
}

void loadingtext::OnStart() {
  rectComponent = gameObject().GetComponent<UiElement>();
  imageComp = gameObject().GetComponent<UiImage>();
  if (!imageComp)
    Log::Warning("loading: " + gameObject().path() + " has no image to fill; the indicator stays still");
  if (imageComp) imageComp->fillAmount = 0.0f;
  ParkLoading = this;
}

void loadingtext::OnUpdate() { ParkingLoading(); }

void loadingtext::ParkingLoading() {
  if (!imageComp) return;
  // The image keeps its fill within 0..1, so the figure stops at 100. The loading-advert panel holds
  // the game while it is up, and its own indicator must still move: it goes by the game's time as if
  // nothing held it (still while paused).
  imageComp->fillAmount = std::clamp(imageComp->fillAmount + engine().time().unheldDeltaTime * speed, 0.0f, 1.0f);
  const int percent = static_cast<int>(imageComp->fillAmount * 100.0f);
  if (std::string_view words = StatusWords(percent); !words.empty() && textNormal) textNormal->text = words;
  if (text) text->text = std::to_string(percent) + "%";
}

void loadingtext::Register(ComponentRegistry& registry) {
  registry.Register<loadingtext>("loadingtext")
      .Field("speed", &loadingtext::speed)
      .Field("text", &loadingtext::text)
      .Field("textNormal", &loadingtext::textNormal);
}

}  // namespace curb
