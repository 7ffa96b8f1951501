/*
 * Flips the static flag that decides whether the next level opens in the viewer, and keeps the
 * button's label in step with it. The flag is shared, not held per button, so each button redraws
 * its label when it is shown.
 */
#include "replay/WatchBestButton.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/UiWidgets.h"
#include "replay/ReplayViewer.h"
#include "state/AudioManager.h"

namespace curb {

void WatchBestButton::OnCreate() {
  // Cleared before the label is set, so a newly created button starts with the off text.
  ReplayViewer::watchBestOnLoad = false;
  ShowState();
}

void WatchBestButton::OnShownChanged(bool shown) {
  if (shown) ShowState();  // the other level panel's switch may have changed it
}

void WatchBestButton::WatchBest() {
  AudioManager::PlaySound("ButtonClickSound");
  ReplayViewer::watchBestOnLoad = !ReplayViewer::watchBestOnLoad;
  ShowState();
}

void WatchBestButton::ShowState() {
  if (auto* button = gameObject().GetComponent<UiButton>())
    button->label = ReplayViewer::watchBestOnLoad ? onLabel : offLabel;
}

void WatchBestButton::Register(ComponentRegistry& registry) {
  registry.Register<WatchBestButton>("WatchBestButton")
      .Field("offLabel", &WatchBestButton::offLabel)
      .Field("onLabel", &WatchBestButton::onLabel)
      .Op("WatchBest", &WatchBestButton::WatchBest);
}

}  // namespace curb
